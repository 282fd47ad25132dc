// The sysop's commands on the callers' state: --callers lists every caller
// with the last login, --forget removes one caller's entry. Both create no
// state where there is none.
#pragma once

#include <ostream>

#include "host/host_options.h"

namespace kx::host {

// Runs the command options names: what it has to tell goes to out, what
// went wrong and the state's own notes (files taken in) to errors. Returns
// the exit status: 0 when it did what it says, 1 when it could not.
int run_state_command(const HostOptions& options, std::ostream& out, std::ostream& errors);

// A name as stored, fit for a terminal: each control character and each
// byte that is no part of a UTF-8 character becomes '?'.
std::string printable_name(std::string_view utf8);

}  // namespace kx::host
