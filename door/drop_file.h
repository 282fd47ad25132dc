// The caller as a BBS describes them to a door: the drop file in the node
// folder. Readers take the file's bytes and keep only the lines pex-host
// uses; every other line (a password among them) is never looked at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "pex/dos_stamp.h"

namespace kx::door {

enum class DropFileKind {
  DoorSys,    // DOOR.SYS, 31 or 52 lines
  Door32Sys,  // DOOR32.SYS, 11 lines
  DorInfo,    // DORINFO<n>.DEF, 13 lines (often 12)
};

// The kind that a file's name tells, whatever its letter case and folder:
// DOOR.SYS, DOOR32.SYS, or DORINFO with one digit or letter and .DEF.
std::optional<DropFileKind> drop_file_kind_of(std::string_view path);

// The kind a sysop names with --drop-type: DOOR.SYS, DOOR32.SYS or DORINFO
// (also DOOR, DOOR32, DORINFO1.DEF and so on), any letter case.
std::optional<DropFileKind> drop_file_kind_named(std::string_view word);

std::string_view drop_file_kind_text(DropFileKind kind);

struct DropFileRequest {
  // The alias line instead of the real name (DOOR.SYS, DOOR32.SYS).
  bool alias = false;
  // DOOR.SYS's date and time of the last call.
  bool last_call = false;
};

struct DropFileCaller {
  // CP437 as the BBS wrote it, blanks at either end removed.
  std::string name;
  std::uint32_t call_count = 1;
  bool ansi = true;
  // Rows of the caller's screen; 0 = no paging. Nothing when the file
  // does not say.
  std::optional<int> page_length;
  // Minutes the caller has left; nothing when the file does not say or
  // gives no positive number.
  std::optional<int> minutes_left;
  // The last call (DOOR.SYS with last_call): all zero for a caller who
  // never called before.
  std::optional<pex::HostStamp> last_call;
  // DOOR32.SYS comm type 2 (telnet): the socket handle it names.
  std::optional<int> telnet_handle;
};

// Reads a drop file's bytes (lines ending in CR LF or LF, a Ctrl-Z ends the
// file). A failure names the line and what it should hold, never what it
// holds.
Result<DropFileCaller> read_drop_file(DropFileKind kind, std::string_view bytes,
                                      DropFileRequest request);

}  // namespace kx::door
