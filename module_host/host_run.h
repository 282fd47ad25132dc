// One run of a module for one caller, from the checks before the start to
// the exit status.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/result.h"
#include "module_host/host_session.h"
#include "module_host/user_source.h"
#include "screen/caller_terminal.h"
#include "state/caller_state.h"

namespace kx::host {

inline constexpr int kExitRan = 0;
inline constexpr int kExitModuleFailed = 1;
inline constexpr int kExitNotStarted = 2;

// Where a run tells the sysop what went wrong: a terminal reads each message
// in the locale's language, while what is bound for the log keeps it as the
// code writes it, for the sysop searches the log in one language.
struct SysopErrors {
  enum class Reader { Terminal, Log };
  std::ostream& out;
  Reader reader;

  // One line: "pex-host: " and the message in the reader's form.
  void tell(const Failure& message) const;
};

// What one run of a module is given, settled by the mode that runs it.
struct RunSettings {
  // Folders end in '/'; "./" is the current folder.
  std::string textfile_dir = "./";
  std::string system_dir = "./";
  // The host's log.
  std::string log_path;
  // The caller has no ANSI: .asc display files, no colours.
  bool ascii = false;
  // Rows of a page of a display file; 0: no paging.
  int page_length = 0;
  // Bulletins show only the topics new to the caller, noted in the callers'
  // state in these files; nothing: every topic.
  std::optional<state::StateFiles> topic_state;
  // How long a step waits for another node's write to the state.
  state::Patience patience;
  // The caller's language as the sysop named it ("en"); empty: none named,
  // German for the host's own texts, and the module chooses.
  std::string language;
  // Where the catalogues of the languages are.
  std::vector<std::string> catalogue_folders;
  std::string module;
  std::vector<std::string> module_arguments;
};

// Checks the folders, the caller's record and the module before anything
// reaches the caller; then runs the module on terminal. Messages for the
// sysop go to errors. Returns the exit status; conduct, when given, learns
// what the module did with the caller (nothing when it never started).
int run_host(const RunSettings& settings, const UserSource& users, screen::CallerTerminal& terminal,
             const SysopErrors& errors, SessionConduct* conduct = nullptr);

}  // namespace kx::host
