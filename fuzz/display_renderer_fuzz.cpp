// pex-host's display-file renderer: a file shows the same whether it comes
// in one piece or cut anywhere, as reads cut it. The first byte picks the
// size of the pieces and the caller's keys.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "screen/caller_screen.h"
#include "screen/testing/scripted_terminal.h"

namespace {

std::string shown(std::string_view file, std::size_t piece, const std::string& keys) {
  kx::screen::testing::ScriptedTerminal terminal(keys);
  kx::screen::CallerScreen screen(terminal, true);
  while (!file.empty()) {
    const std::string_view bytes = file.substr(0, piece);
    file.remove_prefix(bytes.size());
    if (!screen.show_display_bytes(bytes)) break;
  }
  screen.finish();
  return terminal.screen();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = data[0] % 8 + 1;
  const std::string keys = data[0] & 0x80 ? "\n\n\n" : "";
  const std::string_view file = kx::fuzz::as_text(data + 1, size - 1);
  if (shown(file, piece, keys) != shown(file, file.size() + 1, keys)) std::abort();
  return 0;
}
