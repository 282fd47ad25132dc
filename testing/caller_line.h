// The two ends of a caller's line as a BBS hands one to a door, and the
// caller's side of it: a socket pair, or a pseudo-terminal in the cooked
// mode the BBS packages leave it in; the caller reads the screen bytes and
// types keys.
#pragma once

#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>

namespace kx::testing {

class SocketPair {
 public:
  SocketPair();
  ~SocketPair();
  SocketPair(const SocketPair&) = delete;
  SocketPair& operator=(const SocketPair&) = delete;

  int caller_end() const { return fds_[0]; }
  int door_end() const { return fds_[1]; }
  // The door's end stays with the door alone once it has been handed on.
  void close_door_end();
  // The caller hangs up.
  void close_caller_end();

 private:
  int fds_[2] = {-1, -1};
};

class PseudoTerminal {
 public:
  // Cooked, as a BBS leaves it: ICANON, ECHO, ICRNL and ONLCR on.
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int caller_end() const { return master_; }
  const std::string& door_path() const { return slave_path_; }
  // The door's side's mode as it is now.
  struct termios door_mode() const;
  // The caller hangs up: the door's side hangs up too.
  void close_caller_end();

 private:
  int master_ = -1;
  std::string slave_path_;
};

// The caller at one end of a line: what they have seen, and their keys.
class CallerSide {
 public:
  explicit CallerSide(int fd) : fd_(fd) {}

  void send(std::string_view keys);
  // Collects screen bytes until text has appeared after the first from
  // bytes; false when the timeout passed first or the line closed.
  bool wait_for(std::string_view text, std::chrono::milliseconds timeout, std::size_t from = 0);
  // True when nothing more arrives for the period.
  bool stays_quiet(std::chrono::milliseconds period);
  // Collects until the door's side has closed; false after the timeout.
  bool wait_closed(std::chrono::milliseconds timeout);

  const std::string& screen() const { return screen_; }

 private:
  // Reads what is there, waiting at most timeout; false once the line has
  // closed.
  bool collect(std::chrono::milliseconds timeout);

  int fd_;
  bool closed_ = false;
  std::string screen_;
};

}  // namespace kx::testing
