// One run of a module for one caller, from the checks before the start to
// the exit status.
#pragma once

#include <ostream>

#include "host/host_options.h"
#include "module_host/host_session.h"
#include "module_host/user_source.h"
#include "screen/caller_terminal.h"

namespace kx::host {

inline constexpr int kExitRan = 0;
inline constexpr int kExitModuleFailed = 1;
inline constexpr int kExitNotStarted = 2;

// Checks the folders, the caller's record and the module before anything
// reaches the caller; then runs the module on terminal. Messages for the
// sysop go to errors. Returns the exit status; conduct, when given, learns
// what the module did with the caller (nothing when it never started).
int run_host(const HostOptions& options, const UserSource& users, screen::CallerTerminal& terminal,
             std::ostream& errors, SessionConduct* conduct = nullptr);

}  // namespace kx::host
