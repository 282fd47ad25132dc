// What each mode of pex-host runs with, settled from the options the sysop
// typed: a run for the caller at this terminal, or a door.
#pragma once

#include "door/door_run.h"
#include "host/host_options.h"
#include "module_host/host_run.h"
#include "module_host/user_source.h"

namespace kx::host {

// The caller at this terminal, on a terminal of terminal_rows rows (0: it
// does not say): a display file pauses at each screenful unless the sysop
// gave a page length.
RunSettings local_run_settings(const HostOptions& options, int terminal_rows);

// The caller that --user, --calls and --last-login describe.
CallerOptions local_caller(const HostOptions& options);

// A door for the caller that the drop file describes.
door::DoorSettings door_settings(const HostOptions& options);

}  // namespace kx::host
