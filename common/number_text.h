// Numbers as the text files and the command line write them: the whole text
// is the number.
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>

namespace kx {

// The number that text spells in base: digits alone as std::from_chars
// reads them (no blanks, no plus sign, a minus only for a signed Number).
// Nothing for any other text, and for a number that Number cannot hold.
template <std::integral Number>
std::optional<Number> parse_number(std::string_view text, int base = 10) {
  if (text.empty()) return std::nullopt;
  Number value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// A decimal number from 0 to most.
inline std::optional<unsigned long> parse_number_up_to(std::string_view text, unsigned long most) {
  const auto value = parse_number<unsigned long>(text);
  if (!value || *value > most) return std::nullopt;
  return value;
}

}  // namespace kx
