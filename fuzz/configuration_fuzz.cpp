// The configuration reader: any file gives slots of at most 10 bytes, the
// same whatever the read size, and the same with the portable line scan.
#include <cstdlib>

#include "fuzz/both_variants.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = kx::fuzz::as_text(data, size);
  const auto expected = kx::fuzz::configuration(text, 1 << 20);
  for (const std::string& slot : expected) {
    if (slot.size() > 10) std::abort();
  }
  for (std::size_t chunk : {1, 17}) {
    if (kx::fuzz::configuration(text, chunk) != expected) std::abort();
  }
  if (kx_portable::fuzz::configuration(text, 5) != expected) std::abort();
  return 0;
}
