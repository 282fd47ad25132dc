// pex-host as a door: started by a BBS at a caller's logon with the drop file
// that describes the caller and the caller's line on standard I/O. Messages
// for the sysop go to the log only; standard error is the caller's screen on
// most BBSes.
#pragma once

#include <ctime>

#include "door/door_terminal.h"
#include "door/drop_file.h"
#include "host/host_options.h"
#include "module_host/host_log.h"
#include "module_host/module_records.h"

namespace kx::door {

// What a door run knows before it touches the caller's line.
struct DoorCall {
  // The run's options with what the drop file says filled in (an ASCII
  // caller, the page length).
  host::HostOptions options;
  DropFileCaller caller;
  host::CallerProfile profile;
  // The login record's new entry for the caller: the run's start.
  pex::HostStamp started;
  // False when the last login came from the drop file.
  bool keeps_record = true;
};

// Reads the drop file and the caller's last login. A failure is the message
// for the log; damaged lines of the login record are logged here.
Result<DoorCall> prepare_door_call(const host::HostOptions& options, std::time_t now,
                                   host::HostLog& log);

// The line's settings for the call: telnet or not, UTF-8 or not, the idle
// limit, and the end of the caller's time counted from the clock's now.
DoorLineSettings door_line_settings(const DoorCall& call, LineClock& clock, bool telnet,
                                    const screen::Cp437ToUtf8* utf8);

// Runs the module for the call on terminal and writes the run's line to the
// log: caller, verdict, answer and how it ended. A caller who stayed to the
// end gets a new entry in the login record. Returns the exit status.
int serve_door_call(const DoorCall& call, DoorTerminal& terminal, host::HostLog& log);

// The whole door process: the drop file, hang-up signals, the line in raw
// mode, the run, and the line drained before the exit. Returns the status.
int run_door(const host::HostOptions& options);

}  // namespace kx::door
