// A line with readable bytes behind it, so that the scans and copies of the
// passes may take whole blocks of bytes from any of its characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace kx::news {

// At least this many readable bytes follow a padded line; their values mean
// nothing.
inline constexpr std::size_t kLinePadding = 128;

struct PaddedLine {
  std::string_view text;
};

}  // namespace kx::news
