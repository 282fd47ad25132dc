// A message catalogue of GNU gettext, read from the bytes of a .mo file as
// msgfmt writes it, with its texts in code page 437: the form in which texts
// reach callers' screens and bulletins. It is looked up by the texts as the
// code spells them (CP437, German), each with an optional context.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "language/plural_rule.h"

namespace kx::language {

class Catalogue {
 public:
  // Larger files are refused: a catalogue of every text is a few KiB.
  static constexpr std::size_t kMaxSize = std::size_t{4} << 20;

  // No translations: every text stays as it is asked for.
  Catalogue() = default;

  // What is wrong with bytes, when they are no catalogue. A translation is
  // left out (its original stays) when it has characters that cannot be
  // read in the catalogue's character set, when it would put a control byte
  // that its original lacks on the screen, or when its % fields are not
  // those of its original, so that a catalogue never changes what a text
  // does; characters that CP437 does not hold become their nearest or '?'.
  static Result<Catalogue> parse(std::string_view bytes);

  // The translation of original in context (empty: none), or original.
  std::string_view text(std::string_view context, std::string_view original) const;
  // The translation for the number n of a text with a singular and a plural
  // form; without one, singular for 1 and plural otherwise.
  std::string_view plural_text(std::string_view context, std::string_view singular,
                               std::string_view plural, unsigned long n) const;

  std::size_t size() const { return translations_.size(); }
  // Translations that were left out.
  std::size_t left_out() const { return left_out_; }

 private:
  // Keyed by context, "\x04" and original (for a text with a plural form,
  // its singular); one text for each form.
  std::map<std::string, std::vector<std::string>, std::less<>> translations_;
  PluralRule plural_rule_;
  std::size_t left_out_ = 0;
};

// The conversions of a printf format ("%s", "%-36s", "%zu"), in order; a
// '%' that starts none counts as one of its own, so that it never matches.
std::vector<std::string> format_fields(std::string_view text);

}  // namespace kx::language
