/*
 * Moves texts and little-endian numbers into and out of the bytes of one field. The templates get
 * and put narrow the span to that field first, so its size is the only bound needed here.
 */
#include "pex/records.h"

#include <algorithm>

namespace kx::pex::detail {

std::string get_text(std::span<const unsigned char> field) {
  const auto end = std::find(field.begin(), field.end(), 0);
  return std::string(field.begin(), end);
}

void put_text(std::span<unsigned char> field, std::string_view text) {
  const std::size_t length = std::min(text.size(), field.size());
  std::copy_n(text.begin(), length, field.begin());
  // Bytes behind the NUL keep their old content.
  if (length < field.size()) field[length] = 0;
}

std::uint32_t get_number(std::span<const unsigned char> field) {
  std::uint32_t value = 0;
  // Starts at the highest byte: 04 03 02 81 gives 0x81020304.
  for (std::size_t i = field.size(); i-- > 0;) value = value << 8 | field[i];
  return value;
}

void put_number(std::span<unsigned char> field, std::uint32_t value) {
  for (unsigned char& byte : field) {
    byte = static_cast<unsigned char>(value & 0xFF);
    value >>= 8;
  }
}

}  // namespace kx::pex::detail
