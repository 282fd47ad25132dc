/*
 * Turns iconv_open's failure value, -1 and not null, into an empty handle, so that IconvCloser
 * never gets it.
 */
#include "common/iconv_handle.h"

namespace kx {

IconvHandle open_iconv(const char* to, const char* from) {
  iconv_t descriptor = iconv_open(to, from);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return IconvHandle();
  return IconvHandle(descriptor);
}

}  // namespace kx
