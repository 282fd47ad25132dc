// The lines of "KX-News.CFG" that set nothing, or set what the sysop can
// hardly have meant: checked against the same key table and colour words
// that the configuration is read with.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "generator/findings.h"

namespace kx::news {

// One line of the file as read (before upper-casing), numbered from 1.
void check_configuration_line(std::uint64_t number, std::string_view line, Findings& findings);

// The word of words nearest to typed (both upper case), when it is near
// enough to be the one meant: a letter or two off, swapped, missing or too
// many. Empty otherwise.
std::string_view nearest_word(std::string_view typed, std::span<const std::string_view> words);

}  // namespace kx::news
