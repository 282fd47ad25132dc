// The configuration reader: any file gives slots of at most 10 bytes, the
// same with the vector and the portable line scan, each reading in pieces of
// a size that the input's length picks (one size for each scan and input,
// which the fuzzer varies with the length).
#include <cstdlib>
#include <iterator>

#include "fuzz/both_variants.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr std::size_t kReadSizes[] = {1, 2, 5, 17, 256, 1 << 20};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = kx::fuzz::as_text(data, size);
  constexpr std::size_t kSizes = std::size(kReadSizes);
  const auto vector = kx::fuzz::configuration(text, kReadSizes[size % kSizes]);
  for (const std::string& slot : vector) {
    if (slot.size() > 10) std::abort();
  }
  if (kx_portable::fuzz::configuration(text, kReadSizes[size / kSizes % kSizes]) != vector)
    std::abort();
  return 0;
}
