// The caller's line as the door sees it, behind a seam: the clock that the
// waits are measured with, and the descriptor I/O with its waits. The real
// ones are a steady clock and poll(2) on descriptors; tests put a scripted
// line with its own clock behind them.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

namespace kx::door {

class LineClock {
 public:
  using time_point = std::chrono::steady_clock::time_point;
  virtual ~LineClock() = default;
  virtual time_point now() = 0;
};

enum class LineEvent {
  Ready,     // the line can be read (or written) now
  TimedOut,  // nothing happened within the timeout
  HungUp,    // a hang-up signal arrived; hangup_signal() tells which
};

// What one read or write did: count bytes, or 0 at the end of input, or -1
// with error set.
struct LineTransfer {
  long count = 0;
  int error = 0;
};

class LineIo {
 public:
  virtual ~LineIo() = default;
  virtual LineEvent wait_readable(std::chrono::milliseconds timeout) = 0;
  virtual LineEvent wait_writable(std::chrono::milliseconds timeout) = 0;
  // Waits until the line has taken all output written so far (a terminal's
  // queue is empty), the line is gone, or timeout: Ready at once on a line
  // that queues nothing of its own. HungUp on a hang-up signal.
  virtual LineEvent wait_drained(std::chrono::milliseconds timeout) = 0;
  virtual LineTransfer read(char* buffer, std::size_t size) = 0;
  virtual LineTransfer write(std::string_view bytes) = 0;
  // The hang-up signal that arrived, or 0.
  virtual int hangup_signal() const = 0;
};

class SteadyLineClock final : public LineClock {
 public:
  time_point now() override { return std::chrono::steady_clock::now(); }
};

}  // namespace kx::door
