// pex-host's text formatter: a format, then its values, each ended by a
// byte 0x00. The result stays within its bound, and no control byte reaches
// it but those of the format itself.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "module_host/text_format.h"

namespace {

std::size_t controls_in(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    count += byte < 0x20 || byte == 0x7F;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = kx::fuzz::as_text(data, size);
  const std::string_view format = kx::fuzz::take_until_nul(input);
  std::vector<std::string> values;
  while (!input.empty()) values.emplace_back(kx::fuzz::take_until_nul(input));
  std::size_t next = 0;
  const std::string text = kx::host::format_host_text(format, [&]() -> const char* {
    return next < values.size() ? values[next++].c_str() : nullptr;
  });
  if (text.size() > kx::host::kMaxFormattedLength) std::abort();
  if (controls_in(text) > controls_in(format)) std::abort();
  return 0;
}
