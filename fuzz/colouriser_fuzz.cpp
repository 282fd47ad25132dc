// The colouriser: the configuration, a byte 0x00, then one body line (or
// only the line). The vector and the portable colouriser write the same.
#include <cstdlib>

#include "fuzz/both_variants.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line = kx::fuzz::as_text(data, size);
  std::string_view configuration = "COLOR=ON\r\n";
  if (line.find('\0') != std::string_view::npos) configuration = kx::fuzz::take_until_nul(line);
  const std::string vector = kx::fuzz::colourised(configuration, line);
  if (!vector.ends_with("\r\n")) std::abort();
  if (kx_portable::fuzz::colourised(configuration, line) != vector) std::abort();
  return 0;
}
