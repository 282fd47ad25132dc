// Both topic passes of a whole run over the in-memory file system: the input
// is the configuration, a byte 0x00, then news.txt (or only news.txt). Every
// read size and both the vector and the portable scans give the same
// bulletins and console; both bulletins are complete.
#include <cstdlib>

#include "fuzz/both_variants.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view news = kx::fuzz::as_text(data, size);
  std::string_view configuration;
  if (news.find('\0') != std::string_view::npos) configuration = kx::fuzz::take_until_nul(news);
  const auto expected = kx::fuzz::generator_run(configuration, news, 1 << 20);
  if (expected[0] != "0") std::abort();
  for (std::size_t bulletin : {2, 3}) {
    if (!expected[bulletin].ends_with("\x01\r\n")) std::abort();
  }
  // Reads of one byte cut every line end and marker; 16 is a vector step;
  // 256 lies just past the longest line.
  for (std::size_t chunk : {1, 16, 256}) {
    if (kx::fuzz::generator_run(configuration, news, chunk) != expected) std::abort();
  }
  for (std::size_t chunk : {1, 16, 1 << 20}) {
    if (kx_portable::fuzz::generator_run(configuration, news, chunk) != expected) std::abort();
  }
  return 0;
}
