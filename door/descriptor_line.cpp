#include "door/descriptor_line.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace kx::door {

LineEvent DescriptorLine::wait(int fd, short events, std::chrono::milliseconds timeout) {
  if (signals_.signal_number() != 0) return LineEvent::HungUp;
  struct pollfd entries[2] = {{fd, events, 0}, {signals_.wake_fd(), POLLIN, 0}};
  const int millis = static_cast<int>(std::clamp<long long>(timeout.count(), 0, INT_MAX));
  const int ready = poll(entries, signals_.wake_fd() >= 0 ? 2 : 1, millis);
  if (signals_.signal_number() != 0) return LineEvent::HungUp;
  // A hang-up or error on the line shows in the read or write that follows.
  return ready > 0 ? LineEvent::Ready : LineEvent::TimedOut;
}

LineEvent DescriptorLine::wait_readable(std::chrono::milliseconds timeout) {
  return wait(input_fd_, POLLIN, timeout);
}

LineEvent DescriptorLine::wait_writable(std::chrono::milliseconds timeout) {
  return wait(output_fd_, POLLOUT, timeout);
}

LineEvent DescriptorLine::wait_drained(std::chrono::milliseconds timeout) {
  // Sockets and pipes take the bytes at once; a pseudo-terminal queues none
  // of its own either.
  if (!isatty(output_fd_)) return LineEvent::Ready;
  constexpr auto kStep = std::chrono::milliseconds(10);
  for (auto left = timeout; left > std::chrono::milliseconds(0); left -= kStep) {
    int queued = 0;
    if (ioctl(output_fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) return LineEvent::Ready;
    // No events asked for: poll says only that the line hung up.
    struct pollfd entries[2] = {{output_fd_, 0, 0}, {signals_.wake_fd(), POLLIN, 0}};
    const int ready = poll(entries, signals_.wake_fd() >= 0 ? 2 : 1,
                           static_cast<int>(std::min(left, kStep).count()));
    if (signals_.signal_number() != 0) return LineEvent::HungUp;
    if (ready > 0) return LineEvent::Ready;
  }
  return LineEvent::TimedOut;
}

LineTransfer DescriptorLine::read(char* buffer, std::size_t size) {
  const ssize_t got = ::read(input_fd_, buffer, size);
  return {static_cast<long>(got), got < 0 ? errno : 0};
}

LineTransfer DescriptorLine::write(std::string_view bytes) {
  const ssize_t sent = ::write(output_fd_, bytes.data(), bytes.size());
  return {static_cast<long>(sent), sent < 0 ? errno : 0};
}

}  // namespace kx::door
