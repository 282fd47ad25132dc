/*
 * Wraps iconv(3) so that a failed open gives an empty handle and a string is converted through a
 * 256-byte buffer.
 */
#include "common/iconv_handle.h"

#include <cerrno>

namespace kx {

IconvHandle open_iconv(const char* to, const char* from) {
  iconv_t descriptor = iconv_open(to, from);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return IconvHandle();
  return IconvHandle(descriptor);
}

bool convert_all(const IconvHandle& handle, std::string_view input, std::string& output) {
  const iconv_t descriptor = as_iconv(handle);
  // Resets the shift state, which an earlier conversion may have left midway.
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  std::string in(input);
  char* in_cursor = in.data();
  std::size_t in_left = in.size();
  while (in_left > 0) {
    char buffer[256];
    char* out_cursor = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t done = iconv(descriptor, &in_cursor, &in_left, &out_cursor, &out_left);
    output.append(buffer, out_cursor);
    // E2BIG only means a full buffer; the next round goes on from the moved cursors.
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
  }
  return true;
}

}  // namespace kx
