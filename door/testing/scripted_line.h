// A caller's line for the door's tests, with a clock of its own: what the
// caller sends, and when they hang up, are set at moments of that clock, and
// every wait moves the clock on instead of sleeping, so that five idle
// minutes pass at once.
#pragma once

#include <chrono>
#include <deque>
#include <string>

#include "door/line_io.h"

namespace kx::door::testing {

class ScriptedLine final : public LineIo, public LineClock {
 public:
  using Moment = std::chrono::milliseconds;

  // Keys that arrive at a moment (from the start); moments come in order.
  void arrive(Moment at, std::string bytes) { events_.push_back({at, Kind::Bytes, 0, bytes}); }
  // End of input.
  void close_at(Moment at) { events_.push_back({at, Kind::Closed, 0, {}}); }
  // A read that fails with error, e.g. EIO on a terminal that hung up.
  void fail_read_at(Moment at, int error) { events_.push_back({at, Kind::ReadError, error, {}}); }
  // A hang-up signal, which wakes any wait at once.
  void signal_at(Moment at, int signal_number) {
    signal_moment_ = at;
    signal_ = signal_number;
  }
  // Every write from now on fails with error, e.g. EPIPE.
  void fail_writes(int error) { write_error_ = error; }
  // The output stays queued on the line until this moment.
  void queue_output_until(Moment at) { drained_at_ = at; }

  time_point now() override { return time_point(elapsed_); }
  LineEvent wait_readable(std::chrono::milliseconds timeout) override;
  LineEvent wait_writable(std::chrono::milliseconds timeout) override;
  LineEvent wait_drained(std::chrono::milliseconds timeout) override;
  LineTransfer read(char* buffer, std::size_t size) override;
  LineTransfer write(std::string_view bytes) override;
  int hangup_signal() const override { return elapsed_ >= signal_moment_ ? signal_ : 0; }

  const std::string& sent() const { return sent_; }
  Moment elapsed() const { return elapsed_; }

 private:
  enum class Kind { Bytes, Closed, ReadError };
  struct Event {
    Moment at;
    Kind kind;
    int error;
    std::string bytes;
  };

  std::deque<Event> events_;
  Moment elapsed_{0};
  Moment signal_moment_ = Moment::max();
  int signal_ = 0;
  int write_error_ = 0;
  Moment drained_at_{0};
  std::string sent_;
};

}  // namespace kx::door::testing
