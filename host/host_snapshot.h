// pex-host's --snapshot: the run of a module for one caller, and a picture of
// the caller's last screen when it ends.
#pragma once

#include <ostream>
#include <string>

#include "module_host/host_run.h"
#include "module_host/user_source.h"
#include "screen/caller_terminal.h"

namespace kx::host {

// run_host with a picture of the last screen (the title screen, the
// question, or the bulletin's last rows, 80 by 25 cells) written whole to
// path. A snapshot that cannot be written is a failed run; a path that could
// never be written stops the run before it starts; a run that did not start
// shows nothing and gets no picture.
int run_host_with_snapshot(const RunSettings& settings, const std::string& path,
                           const UserSource& users, screen::CallerTerminal& terminal,
                           const SysopErrors& errors);

}  // namespace kx::host
