// pex-host as a door: started by a BBS at a caller's logon with the drop file
// that describes the caller and the caller's line on standard I/O. Messages
// for the sysop go to the log only; standard error is the caller's screen on
// most BBSes.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "door/door_terminal.h"
#include "door/drop_file.h"
#include "module_host/host_log.h"
#include "module_host/host_run.h"
#include "module_host/module_records.h"
#include "state/caller_state.h"

namespace kx::door {

// What the sysop set up the door with.
struct DoorSettings {
  // The module's run; its ascii is the sysop's, and door_run_settings sets
  // its page length for the caller.
  host::RunSettings run;
  // Rows of a page the sysop gave; nothing: the drop file's, else the line's.
  std::optional<int> page_length;
  // The drop file and its kind.
  std::string drop_file;
  DropFileKind drop_kind = DropFileKind::DoorSys;
  // The caller's alias instead of the real name.
  bool alias = false;
  // Where the callers' state is kept: when each caller last passed through.
  state::StateFiles state;
  // The last login from DOOR.SYS instead of the login record.
  bool last_login_from_dropfile = false;
  int idle_minutes = kDefaultIdleMinutes;
  // The caller's terminal is UTF-8: CP437 is converted.
  bool utf8 = false;
};

// What a door run knows before it touches the caller's line.
struct DoorCall {
  DoorSettings settings;
  DropFileCaller caller;
  host::CallerProfile profile;
  // The caller's new last login: the run's start.
  pex::HostStamp started;
  // False when the last login came from the drop file.
  bool keeps_record = true;
  // The callers' state the last login came from; nothing when it could not
  // be used, for the reason in state_failure.
  std::optional<state::CallerState> state;
  std::string state_failure;
};

// Reads the drop file and the caller's last login, waiting for other nodes'
// writes with patience. A failure is the message for the log; what the
// callers' state has to say (files taken in, damaged lines, a state that
// cannot be used) is logged here.
Result<DoorCall> prepare_door_call(const DoorSettings& settings, std::time_t now,
                                   const state::Patience& patience, host::HostLog& log);

// The module's run for the call: the sysop's settings with what the drop
// file says of the caller (no ANSI; the page length, where the sysop gave
// none), else the rows of the line (0: it does not say).
host::RunSettings door_run_settings(const DoorCall& call, int line_rows);

// The line's settings for the call: telnet or not, UTF-8 or not, the idle
// limit, and the end of the caller's time counted from the clock's now.
DoorLineSettings door_line_settings(const DoorCall& call, LineClock& clock, bool telnet,
                                    const screen::Cp437ToUtf8* utf8);

// Runs the module for the call with run on terminal and writes the run's
// line to the log: caller, verdict, answer and how it ended. A caller who
// stayed to the end gets the run's start as the last login. Returns the
// exit status.
int serve_door_call(DoorCall& call, const host::RunSettings& run, DoorTerminal& terminal,
                    host::HostLog& log);

// The whole door process: the drop file, hang-up signals, the line in raw
// mode, the run, and the line drained before the exit. Returns the status.
int run_door(const DoorSettings& settings);

}  // namespace kx::door
