// An iconv(3) conversion owned by an object: the one way both programs reach
// the system's character-set tables.
#pragma once

#include <iconv.h>

#include <memory>
#include <string>
#include <string_view>

namespace kx {

struct IconvCloser {
  void operator()(void* descriptor) const { iconv_close(static_cast<iconv_t>(descriptor)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

// Empty, with errno set, when the system cannot convert from one set to the
// other.
IconvHandle open_iconv(const char* to, const char* from);

inline iconv_t as_iconv(const IconvHandle& handle) { return static_cast<iconv_t>(handle.get()); }

// Appends all of input, converted, to output; false on a character that has
// no place in the target set or on a cut-off sequence.
bool convert_all(const IconvHandle& handle, std::string_view input, std::string& output);

}  // namespace kx
