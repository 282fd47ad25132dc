// The bytes of a .mo catalogue as msgfmt writes them, made in a test from
// its texts: an original with its context ("context\x04text") and, for a
// plural, "singular\0plural"; a translation with its forms "\0" apart.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kx::language::testing {

struct MoText {
  std::string original;
  std::string translation;
};

// header: the catalogue's header entry (its fields, "\n" after each); the
// usual one of a UTF-8 catalogue with two plural forms when left out.
std::string mo_file(const std::vector<MoText>& texts, std::string header = {},
                    bool big_endian = false);

std::string utf8_header(std::string_view plural_forms = "nplurals=2; plural=(n != 1);");

}  // namespace kx::language::testing
