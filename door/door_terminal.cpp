/*
 * Carries CP437 text out to a caller's line and brings single keys back. Output is translated byte
 * by byte and sent in small pieces; input is read into a buffer, then decoded through a telnet
 * state machine and the rules for Enter. Both directions share one record of how the line ended:
 * the first cause stays, and after it no method waits on the line again. Decoder and CR state live
 * in members, so a sequence may be split across calls.
 */
#include "door/door_terminal.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/system_messages.h"

namespace kx::door {

namespace {

constexpr unsigned char kIac = 0xFF;
constexpr unsigned char kSubnegotiation = 250;
constexpr unsigned char kSubnegotiationEnd = 240;
constexpr unsigned char kWill = 251;
constexpr unsigned char kDont = 254;
// Small pieces, so that a write after poll(2) said "writable" cannot block
// for long on a line that takes little.
constexpr std::size_t kWritePiece = 256;
constexpr std::size_t kReadPiece = 256;
// A subnegotiation comes whole from the caller's client, a few bytes (a
// window size, a terminal name) in one piece. One without its IAC SE would
// swallow every later key, so it ends after this many bytes or when the line
// has stayed quiet this long inside it; what follows counts as keys.
constexpr std::size_t kMostSubnegotiationBytes = 512;
constexpr auto kSubnegotiationPause = std::chrono::milliseconds(500);

// The cast cuts fractions off, so 0.4 ms left would become a wait of 0 ms and the caller would
// spin. The extra millisecond makes a full wait end past the deadline, where the next check sees
// it.
std::chrono::milliseconds until(LineClock::time_point deadline, LineClock::time_point now) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
         std::chrono::milliseconds(1);
}

std::string signal_name(int signal_number) {
  switch (signal_number) {
    case SIGHUP:
      return "SIGHUP";
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    default:
      return "signal " + std::to_string(signal_number);
  }
}

}  // namespace

DoorTerminal::DoorTerminal(LineIo& line, LineClock& clock, DoorLineSettings settings)
    : line_(line), clock_(clock), settings_(settings) {}

void DoorTerminal::end_line(LineEnd end, int detail) {
  // Only the first cause counts: an error that follows a hang-up must not replace the signal in
  // the log.
  if (end_ != LineEnd::Open) return;
  end_ = end;
  end_detail_ = detail;
}

std::string DoorTerminal::end_text() const {
  switch (end_) {
    case LineEnd::Open:
      return "ended normally";
    case LineEnd::Signal:
      return "caller hung up (" + signal_name(end_detail_) + ")";
    case LineEnd::Closed:
      return "caller hung up (line closed)";
    case LineEnd::ReadFailed:
      return std::string("caller hung up (read: ") + english_strerror(end_detail_) + ")";
    case LineEnd::WriteFailed:
      return std::string("line failed on write (") + english_strerror(end_detail_) + ")";
    case LineEnd::Idle:
      return "caller idle for " + std::to_string(settings_.idle.count()) + " minute(s)";
    case LineEnd::TimeUp:
      return "caller's time was up";
  }
  return "";
}

void DoorTerminal::write(std::string_view cp437) {
  if (caller_gone()) return;
  std::string converted;
  if (settings_.utf8 != nullptr) {
    // converted owns the bytes that cp437 views from here on, so it has to outlive the loop.
    // Converting first also means the 0xFF rule below finds nothing to do, since UTF-8 never
    // contains that byte.
    converted = settings_.utf8->convert(cp437);
    cp437 = converted;
  }
  std::string bytes;
  bytes.reserve(cp437.size() + cp437.size() / 16);
  for (char c : cp437) {
    // The line is raw: nothing turns LF into CR LF on the way.
    if (c == '\n' && !sent_carriage_return_) bytes += '\r';
    // Kept in a member so that a CR ending one write stops a second CR before an LF that opens the
    // next. An LF clears it, so two bare LFs become CR LF CR LF.
    sent_carriage_return_ = c == '\r';
    if (static_cast<unsigned char>(c) == kIac) {
      bytes += settings_.telnet ? "\xFF\xFF" : " ";
    } else {
      bytes += c;
    }
  }
  send(bytes);
}

void DoorTerminal::send(std::string_view bytes) {
  // Set once for the whole text, not for each piece: a line that takes output too slowly ends as
  // idle even if it keeps accepting some.
  const auto idle_deadline = clock_.now() + settings_.idle;
  while (!caller_gone() && !bytes.empty()) {
    const auto now = clock_.now();
    if (now >= idle_deadline) {
      end_line(LineEnd::Idle, 0);
      return;
    }
    const LineEvent event = line_.wait_writable(until(idle_deadline, now));
    if (event == LineEvent::HungUp) {
      end_line(LineEnd::Signal, line_.hangup_signal());
      return;
    }
    // Back to the top, where the clock and not the timeout decides whether the deadline has
    // passed.
    if (event == LineEvent::TimedOut) continue;
    const LineTransfer sent = line_.write(bytes.substr(0, kWritePiece));
    // A write may take only part of the piece; the rest stays in bytes for the next round. A count
    // of 0 falls through to the last branch as EIO, since retrying it could loop without progress.
    if (sent.count > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent.count));
    } else if (sent.count < 0 && (sent.error == EINTR || sent.error == EAGAIN)) {
      if (line_.hangup_signal() != 0) end_line(LineEnd::Signal, line_.hangup_signal());
    } else {
      // EPIPE, EIO, ECONNRESET: the caller is gone.
      end_line(LineEnd::WriteFailed, sent.count < 0 ? sent.error : EIO);
    }
  }
}

void DoorTerminal::finish(std::chrono::milliseconds bound) {
  if (caller_gone()) return;
  // A timeout leaves the line open, so a run whose output was not drained within the bound still
  // ends normally.
  if (line_.wait_drained(bound) == LineEvent::HungUp)
    end_line(LineEnd::Signal, line_.hangup_signal());
}

std::optional<char> DoorTerminal::read_key() {
  // One deadline covers the wait for one key: bytes that decode to nothing, such as telnet
  // commands, do not extend it.
  const auto idle_deadline = clock_.now() + settings_.idle;
  for (;;) {
    while (next_ < received_.size()) {
      if (auto key = decode(static_cast<unsigned char>(received_[next_++]))) return key;
    }
    if (!fill(idle_deadline)) return std::nullopt;
  }
}

// Replaces the whole buffer, so it may be called only after read_key has used up the bytes
// received before.
bool DoorTerminal::fill(LineClock::time_point idle_deadline) {
  while (!caller_gone()) {
    const auto now = clock_.now();
    // Checked before the idle limit, so when both have passed the log says that the time was up.
    if (settings_.time_up && now >= *settings_.time_up) {
      end_line(LineEnd::TimeUp, 0);
      break;
    }
    if (now >= idle_deadline) {
      end_line(LineEnd::Idle, 0);
      break;
    }
    auto deadline = settings_.time_up ? std::min(idle_deadline, *settings_.time_up) : idle_deadline;
    if (in_subnegotiation()) {
      const auto unfinished = last_arrival_ + kSubnegotiationPause;
      if (now >= unfinished) {
        telnet_ = Telnet::Data;
      } else {
        // Without this shorter wait, a key typed two seconds after an unfinished subnegotiation
        // would arrive while the state is still inside it, and be swallowed.
        deadline = std::min(deadline, unfinished);
      }
    }
    const LineEvent event = line_.wait_readable(until(deadline, now));
    if (event == LineEvent::HungUp) {
      end_line(LineEnd::Signal, line_.hangup_signal());
      break;
    }
    if (event == LineEvent::TimedOut) continue;
    char piece[kReadPiece];
    const LineTransfer got = line_.read(piece, sizeof piece);
    if (got.count > 0) {
      last_arrival_ = clock_.now();
      received_.assign(piece, static_cast<std::size_t>(got.count));
      next_ = 0;
      return true;
    }
    if (got.count == 0) {
      end_line(LineEnd::Closed, 0);
    } else if (got.error == EINTR || got.error == EAGAIN) {
      if (line_.hangup_signal() != 0) end_line(LineEnd::Signal, line_.hangup_signal());
    } else {
      // EIO on a terminal that hung up, ECONNRESET on a socket.
      end_line(LineEnd::ReadFailed, got.error);
    }
  }
  return false;
}

std::optional<char> DoorTerminal::decode(unsigned char byte) {
  if (settings_.telnet) {
    switch (telnet_) {
      case Telnet::Data:
        if (byte == kIac) {
          telnet_ = Telnet::Command;
          return std::nullopt;
        }
        break;
      case Telnet::Command:
        // Data is the default after a command byte, which finishes two-byte commands such as NOP;
        // the tests below override it for commands that carry more.
        telnet_ = Telnet::Data;
        if (byte == kSubnegotiation) {
          telnet_ = Telnet::Sub;
          subnegotiation_bytes_ = 0;
        }
        // The range 251 to 254 is WILL, WONT, DO and DONT, each followed by one option byte that
        // must be skipped too.
        if (byte >= kWill && byte <= kDont) telnet_ = Telnet::Option;
        // IAC IAC is the byte 0xFF itself.
        if (byte != kIac) return std::nullopt;
        break;
      case Telnet::Option:
        telnet_ = Telnet::Data;
        return std::nullopt;
      case Telnet::Sub:
      case Telnet::SubCommand:
        // Bytes 1 to 512 are dropped and the 513th is decoded as a key. The state is Data before
        // the inner call, so it cannot come back here.
        if (++subnegotiation_bytes_ > kMostSubnegotiationBytes) {
          telnet_ = Telnet::Data;
          return decode(byte);
        }
        if (telnet_ == Telnet::SubCommand) {
          // Anything but SE after an IAC, including a doubled IAC, is still content of the
          // subnegotiation.
          telnet_ = byte == kSubnegotiationEnd ? Telnet::Data : Telnet::Sub;
        } else if (byte == kIac) {
          telnet_ = Telnet::SubCommand;
        }
        return std::nullopt;
    }
  }
  // CR, LF, CR LF and CR NUL are each one Enter.
  if (got_carriage_return_ && (byte == '\n' || byte == '\0')) {
    got_carriage_return_ = false;
    return std::nullopt;
  }
  got_carriage_return_ = byte == '\r';
  if (byte == '\r' || byte == '\n') return '\n';
  if (byte == '\0') return std::nullopt;
  return static_cast<char>(byte);
}

}  // namespace kx::door
