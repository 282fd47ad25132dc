/*
 * Measures a line by moving a cursor over its bytes and returning the furthest column it reached.
 */
#include "common/screen_columns.h"

#include <algorithm>

namespace kx::screen_width {

std::size_t columns_of(std::string_view cp437) {
  constexpr char kEscape = '\x1B';
  std::size_t column = 0;
  std::size_t widest = 0;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cp437[i]);
    if (byte >= 0x20 && byte != 0x7F) {
      widest = std::max(widest, ++column);
    } else if (byte == kEscape) {
      if (i + 1 < cp437.size() && cp437[i + 1] == '[') {
        // Parameters and intermediates up to the final byte.
        for (i += 2; i < cp437.size(); ++i) {
          const auto c = static_cast<unsigned char>(cp437[i]);
          if (c >= 0x40 && c <= 0x7E) break;
        }
      } else {
        ++i;
      }
    } else if (byte == '\t') {
      // A tab stops at the last column at the latest.
      column = std::min((column / kTabStop + 1) * kTabStop, kColumns);
      // After 78 characters the tab gives (78 / 8 + 1) * 8 = 80. A column already past 80 is
      // pulled back, but widest keeps the larger value.
      widest = std::max(widest, column);
    } else if (byte == '\b') {
      // Subtracts 0 at the first column, so the unsigned count cannot wrap.
      column -= column > 0;
    } else if (byte == '\r') {
      column = 0;
    }
  }
  return widest;
}

}  // namespace kx::screen_width
