// The door's line in raw mode for the run, when it is a terminal: the BBS
// hands it over cooked (echo, line editing, CR read as LF), which would echo
// the caller's keys and hold them back until Enter.
#pragma once

#include <chrono>

namespace kx::door {

class RawLineMode {
 public:
  // Switches fd (borrowed) to raw: no echo, no line editing, no CR or LF
  // translation either way, keys never raise signals. Does nothing to a
  // descriptor that is not a terminal. A line that switch_line_raw switched
  // already is taken over as it is.
  explicit RawLineMode(int fd);
  // Puts the mode back as it was.
  ~RawLineMode();
  // Puts it back now, for a run whose line turned out to be another.
  void put_back();
  RawLineMode(const RawLineMode&) = delete;
  RawLineMode& operator=(const RawLineMode&) = delete;

  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// Puts back the mode of the line in raw mode now; safe in a signal handler.
void restore_line_modes_now();

// The switch of RawLineMode without an owner, for a door's first instant
// (door_start.h): calls nothing but the system. put_line_back undoes it.
void switch_line_raw(int fd);
void put_line_back();

// The terminal's rows, or 0 when fd is no terminal or does not say.
int terminal_rows(int fd);

}  // namespace kx::door
