// pex-host: runs a plug-in module for one caller at this terminal.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <iostream>
#include <optional>

#include "common/version.h"
#include "host/cp437.h"
#include "host/host_options.h"
#include "host/host_run.h"
#include "host/local_terminal.h"
#include "host/user_source.h"
#include "preview/host_snapshot.h"

int main(int argc, char** argv) {
  using namespace kx::host;
  std::setlocale(LC_CTYPE, "");
  // A screen that goes away ends the output, not the host.
  std::signal(SIGPIPE, SIG_IGN);

  auto options = parse_host_options({argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)});
  if (!options) {
    std::cerr << "pex-host: " << options.error() << "\nTry 'pex-host --help'.\n";
    return kExitNotStarted;
  }
  if (options.value().show_help || options.value().show_version) {
    std::cout << (options.value().show_help ? usage_text()
                                            : "pex-host " + std::string(kx::kVersion) + "\n");
    return std::cout.flush() ? kExitRan : kExitModuleFailed;
  }

  const bool utf8 = locale_is_utf8();
  std::optional<Cp437ToUtf8> converter;
  if (utf8) {
    auto table = Cp437ToUtf8::create();
    if (table) {
      converter = std::move(table.value());
    } else {
      std::cerr << "pex-host: " << table.error() << "; showing code page 437 bytes as they are\n";
    }
  }
  OptionsUserSource users(options.value(), utf8);
  LocalTerminal terminal(STDIN_FILENO, STDOUT_FILENO, converter ? &*converter : nullptr);
  if (!options.value().snapshot_path.empty()) {
    return kx::preview::run_host_with_snapshot(options.value(), users, terminal, std::cerr);
  }
  return run_host(options.value(), users, terminal, std::cerr);
}
