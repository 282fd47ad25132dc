// pex-host: runs a plug-in module for one caller, at this terminal or, as a
// BBS door, on the caller's line.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <optional>

#include "common/descriptor.h"
#include "common/version.h"
#include "door/door_run.h"
#include "door/door_start.h"
#include "door/line_mode.h"
#include "host/host_options.h"
#include "host/host_snapshot.h"
#include "host/run_settings.h"
#include "host/state_commands.h"
#include "language/sysop_texts.h"
#include "module_host/host_log.h"
#include "module_host/host_run.h"
#include "module_host/user_source.h"
#include "screen/cp437.h"
#include "screen/local_terminal.h"

namespace {

// A door's start is guarded before anything else of the process runs
// (door_start.h): the system calls this with main's arguments.
void guard_start(int argc, char** argv, char**) { kx::door::hold_door_start(argc, argv); }
using StartStep = void (*)(int, char**, char**);
[[gnu::used, gnu::section(".preinit_array")]] StartStep g_guard_start = guard_start;

}  // namespace

int main(int argc, char** argv) {
  using namespace kx::host;
  // A closed standard output must stay a screen that cannot be written, not
  // become the log or a display file.
  kx::reserve_standard_descriptors();
  // The character set of this terminal, and the language of the sysop's
  // texts.
  kx::language::take_sysop_language_from_locale();
  // A screen or line that goes away ends the output, not the host.
  std::signal(SIGPIPE, SIG_IGN);

  const std::span<const char* const> words(argv + 1,
                                           static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  auto options = parse_host_options(words);
  if (!options || !options.value().door() || options.value().show_help ||
      options.value().show_version) {
    kx::door::release_door_start();
  }
  if (!options) {
    // A door's standard error is the caller's screen: the sysop reads the log.
    if (auto log = door_log_path(words)) {
      HostLog(*log).append(0, "pex-host: " + options.error());
    } else {
      std::cerr << "pex-host: " << options.failure().shown() << "\n"
                << kx::language::sysop_text("Try 'pex-host --help'.") << "\n";
    }
    return kExitNotStarted;
  }
  if (options.value().show_help || options.value().show_version) {
    std::cout << (options.value().show_help ? usage_text()
                                            : "pex-host " + std::string(kx::kVersion) + "\n");
    return std::cout.flush() ? kExitRan : kExitModuleFailed;
  }
  if (options.value().state_command()) {
    return run_state_command(options.value(), std::cout, std::cerr);
  }
  if (options.value().door()) return kx::door::run_door(door_settings(options.value()));

  using namespace kx::screen;
  const SysopErrors errors{std::cerr, SysopErrors::Reader::Terminal};
  const bool utf8 = options.value().utf8 || locale_is_utf8();
  const std::optional<Cp437ToUtf8> converter =
      converter_for_caller(utf8, [&errors](const kx::Failure& why) {
        errors.tell(kx::language::sysop_failure(
            // TRANSLATORS: %s is why the caller's terminal gets no UTF-8.
            "%s; showing code page 437 bytes as they are", {why}));
      });
  // A display file pauses at each screenful, as on the BBS.
  const RunSettings run =
      local_run_settings(options.value(), kx::door::terminal_rows(STDOUT_FILENO));
  const CallerOptions caller = local_caller(options.value());
  OptionsUserSource users(caller, locale_is_utf8());
  LocalTerminal terminal(STDIN_FILENO, STDOUT_FILENO, converter ? &*converter : nullptr);
  if (!options.value().snapshot_path.empty()) {
    return run_host_with_snapshot(run, options.value().snapshot_path, users, terminal, errors);
  }
  return run_host(run, users, terminal, errors);
}
