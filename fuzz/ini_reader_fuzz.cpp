// pex-host's settings reader: a key, a byte 0x00, then the file's text.
#include "fuzz/fuzz_input.h"
#include "module_host/ini_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = kx::fuzz::as_text(data, size);
  const std::string_view key = kx::fuzz::take_until_nul(text);
  char value[13];
  kx::host::copy_bounded(kx::host::find_ini_value(text, key).value_or(""), value, 12);
  (void)kx::host::find_ini_value(text, "DisplayFile");
  return 0;
}
