// The language of one side of the system, chosen where that side is
// configured (the callers' by the host or the plug-in's settings, a
// bulletin's by KX-News.CFG), never by the locale of the process: its code
// and its texts. The texts are written in German, which needs no catalogue;
// any other language is a catalogue installed with the programs.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "language/catalogue.h"

namespace kx::language {

// The name of every catalogue: <folder>/<code>/LC_MESSAGES/kx-news.mo.
inline constexpr std::string_view kTextDomain = "kx-news";
// The language the texts are written in.
inline constexpr std::string_view kGerman = "de";

class Language {
 public:
  // German.
  Language() = default;
  Language(std::string code, Catalogue catalogue)
      : code_(std::move(code)), catalogue_(std::move(catalogue)) {}

  // "de" for German.
  const std::string& code() const { return code_; }

  // A text as the code spells it (CP437, German), in this language.
  std::string_view tr(std::string_view german) const { return catalogue_.text({}, german); }
  // The same for a text whose context tells it apart from a text of the
  // same words ("yes key": "J").
  std::string_view tr_in(std::string_view context, std::string_view german) const {
    return catalogue_.text(context, german);
  }
  // The form of a text for the number n.
  std::string_view tr_n(std::string_view singular, std::string_view plural, unsigned long n) const {
    return catalogue_.plural_text({}, singular, plural, n);
  }

 private:
  std::string code_ = std::string(kGerman);
  Catalogue catalogue_;
};

// The code as catalogues are named of a text that names a language: "en",
// "EN", "pt_br", "de-DE" and "en_US.UTF-8" give "en", "en", "pt_BR", "de_DE"
// and "en_US". Nothing for a text that names none (a path, say).
std::optional<std::string> language_code(std::string_view text);

// A language asked for, loaded, or German when it cannot be: problem then
// says why, in one line for the sysop's log.
struct LanguageChoice {
  Language language;
  std::string problem;
};

// Looks in each folder for the catalogue of code ("pt_BR", then "pt");
// German needs none, but a catalogue of a German variant ("de_CH") is taken
// where there is one.
LanguageChoice load_language(std::string_view code, const std::vector<std::string>& folders);

// The text of n with "%zu" in text (or the first such field) replaced by it.
std::string with_number(std::string_view text, unsigned long n);
// The text with each "%s" replaced by the next of values (nothing once they
// have run out).
std::string filled(std::string_view text, std::span<const std::string_view> values);
inline std::string filled(std::string_view text, std::initializer_list<std::string_view> values) {
  return filled(text, std::span(values.begin(), values.size()));
}

}  // namespace kx::language
