// The caller on a BBS line, as a door serves them: standard input and output
// (a socket, a pipe or a pseudo-terminal) or a telnet socket. CP437 goes out
// unchanged unless the caller wants UTF-8; lines end in CR LF; every form of
// Enter is one key; a hang-up, an idle caller or the end of the caller's
// time ends every wait at once and for good.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "door/line_io.h"
#include "screen/caller_terminal.h"
#include "screen/cp437.h"

namespace kx::door {

inline constexpr int kDefaultIdleMinutes = 5;

struct DoorLineSettings {
  // A telnet socket: 0xFF doubled on output, telnet commands skipped on
  // input. Otherwise 0xFF goes out as a blank, since BBSes disagree on
  // escaping it on standard I/O.
  bool telnet = false;
  // Converts for a UTF-8 caller; nothing sends CP437 as it is.
  const screen::Cp437ToUtf8* utf8 = nullptr;
  // A wait for a key ends after this long.
  std::chrono::minutes idle{kDefaultIdleMinutes};
  // When the caller's time on the BBS is up, if the drop file says.
  std::optional<LineClock::time_point> time_up;
};

// How the line ended; Open while the caller is there.
enum class LineEnd { Open, Signal, Closed, ReadFailed, WriteFailed, Idle, TimeUp };

class DoorTerminal final : public screen::CallerTerminal {
 public:
  // line and clock are borrowed.
  DoorTerminal(LineIo& line, LineClock& clock, DoorLineSettings settings);

  void write(std::string_view cp437) override;
  std::optional<char> read_key() override;
  // Keys arrive one by one from a BBS line.
  void drop_rest_of_line() override {}
  bool caller_gone() const override { return end_ != LineEnd::Open; }
  // A caller who hangs up ends a door as the BBS expects; end() and
  // end_text() say how the line ended, for the log.
  int write_error() const override { return 0; }

  // Lets the line take the last output, at most bound, while the caller is
  // there: some BBSes stop reading the moment the door exits. A caller who
  // has gone, or who hangs up meanwhile, is waited for no longer.
  void finish(std::chrono::milliseconds bound);

  LineEnd end() const { return end_; }
  // The hang-up signal that arrived, or 0, whether or not a wait on the line
  // has seen it yet.
  int hangup_signal() const { return line_.hangup_signal(); }
  // For the log: "ended normally", "caller hung up (SIGHUP)" and the like.
  std::string end_text() const;

 private:
  void send(std::string_view bytes);
  // Reads more bytes before deadline; false once the line has ended.
  bool fill(LineClock::time_point idle_deadline);
  std::optional<char> decode(unsigned char byte);
  bool in_subnegotiation() const { return telnet_ == Telnet::Sub || telnet_ == Telnet::SubCommand; }
  void end_line(LineEnd end, int detail);

  LineIo& line_;
  LineClock& clock_;
  DoorLineSettings settings_;
  LineEnd end_ = LineEnd::Open;
  // The signal or error number behind end_.
  int end_detail_ = 0;
  std::string received_;
  std::size_t next_ = 0;
  bool sent_carriage_return_ = false;
  bool got_carriage_return_ = false;
  enum class Telnet { Data, Command, Option, Sub, SubCommand } telnet_ = Telnet::Data;
  // Bytes of the subnegotiation being skipped, and when the last byte came.
  std::size_t subnegotiation_bytes_ = 0;
  LineClock::time_point last_arrival_{};
};

}  // namespace kx::door
