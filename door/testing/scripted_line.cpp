/*
 * Plays a caller's line from a script of events, with each wait moving the shared clock straight
 * to its outcome. Reads do not move the clock, so input becomes readable only once a wait has
 * reached its moment.
 */
#include "door/testing/scripted_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kx::door::testing {

LineEvent ScriptedLine::wait_readable(std::chrono::milliseconds timeout) {
  const Moment until = elapsed_ + timeout;
  if (signal_ != 0 && signal_moment_ <= until) {
    elapsed_ = std::max(elapsed_, signal_moment_);
    return LineEvent::HungUp;
  }
  if (!events_.empty() && events_.front().at <= until) {
    // max keeps the clock from running backwards when the event was already due.
    elapsed_ = std::max(elapsed_, events_.front().at);
    return LineEvent::Ready;
  }
  elapsed_ = until;
  return LineEvent::TimedOut;
}

LineEvent ScriptedLine::wait_writable(std::chrono::milliseconds) {
  return hangup_signal() != 0 ? LineEvent::HungUp : LineEvent::Ready;
}

LineEvent ScriptedLine::wait_drained(std::chrono::milliseconds timeout) {
  // With the clock at 100 ms and output queued until 1000, a timeout of 500 stops at 600 as
  // TimedOut; one of 2000 stops at 1000 as Ready.
  const Moment until = std::min(elapsed_ + timeout, std::max(elapsed_, drained_at_));
  if (signal_ != 0 && signal_moment_ <= until) {
    elapsed_ = std::max(elapsed_, signal_moment_);
    return LineEvent::HungUp;
  }
  elapsed_ = until;
  return elapsed_ >= drained_at_ ? LineEvent::Ready : LineEvent::TimedOut;
}

LineTransfer ScriptedLine::read(char* buffer, std::size_t size) {
  if (events_.empty() || events_.front().at > elapsed_) return {-1, EAGAIN};
  Event& event = events_.front();
  // Not removed from the queue, so later reads meet the end of input again, as they do a read
  // error.
  if (event.kind == Kind::Closed) return {0, 0};
  if (event.kind == Kind::ReadError) return {-1, event.error};
  const std::size_t count = std::min(size, event.bytes.size());
  std::memcpy(buffer, event.bytes.data(), count);
  event.bytes.erase(0, count);
  if (event.bytes.empty()) events_.pop_front();
  return {static_cast<long>(count), 0};
}

LineTransfer ScriptedLine::write(std::string_view bytes) {
  if (write_error_ != 0) return {-1, write_error_};
  sent_ += bytes;
  return {static_cast<long>(bytes.size()), 0};
}

}  // namespace kx::door::testing
