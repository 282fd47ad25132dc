// How the targets cut one fuzz input into the pieces they need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kx::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The text up to the first byte 0x00 (taken off input), or all of it.
inline std::string_view take_until_nul(std::string_view& input) {
  const std::size_t nul = input.find('\0');
  const std::string_view piece = input.substr(0, nul);
  input.remove_prefix(nul == std::string_view::npos ? input.size() : nul + 1);
  return piece;
}

}  // namespace kx::fuzz
