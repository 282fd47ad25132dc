// A BBS board on the real disk for the door's tests: a text-file folder
// with the bulletin written at 2024-03-01 12:00:00 (the tests run in UTC),
// the host's system folder, and a node folder for the drop file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "state/caller_state.h"
#include "testing/files.h"

namespace kx::door::testing {

// Bulletin variants with the display conventions, a 0xFF (CP437's no-break
// space) in the middle, and a last line that waits.
inline constexpr std::string_view kDoorBulletinAns =
    "\x1B[2J\x1B[1;37mKX-TEST ANSI\r\n"
    "Zeile mit \x84 und A\xFF"
    "B\r\n"
    "Ende der News \x01\r\n";
inline constexpr std::string_view kDoorBulletinAsc =
    "\x0C"
    "KX-TEST ASCII\r\n"
    "Ende der News \x01\r\n";

class DoorBoard {
 public:
  DoorBoard();

  std::string text() const { return root_.folder() + "text/"; }
  std::string sys() const { return root_.folder() + "sys/"; }
  std::string node() const { return root_.folder() + "node/"; }
  std::string log() const;
  // The callers' state in the system folder, as pex-host finds it there.
  state::StateFiles state() const;
  std::string database() const { return sys() + "pex-host.db"; }
  // The state's last logins in the form of the earlier login record, one
  // "YYYY-MM-DD HH:MM:SS name" line each (the name in UTF-8, as stored).
  std::string logins() const;
  // Stores the entries of such lines in the state (names in CP437).
  void write_logins(std::string_view text) const;
  // The login record of earlier versions, for pex-host to take in.
  void write_old_logins(std::string_view text) const;
  // A display file in the text folder, written with the bulletin's time.
  void write_display_file(const std::string& name, std::string_view bytes) const;
  // "Lang.Ans": a clear screen, "Zeile 01" to "Zeile <count>", the
  // bulletin's last line.
  void write_long_bulletin(int count) const;

  // A 52-line DOOR.SYS in the node folder for name (password on line 14);
  // lines changes or adds lines.
  void write_door_sys(const std::string& name,
                      const std::map<std::size_t, std::string>& lines = {}) const;
  void write_drop_file(const std::string& name, std::string_view bytes) const;

  const kx::testing::ScratchFolder& root() const { return root_; }

 private:
  kx::testing::ScratchFolder root_;
};

}  // namespace kx::door::testing
