#include "door/descriptor_line.h"

#include <poll.h>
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

LineTransfer DescriptorLine::read(char* buffer, std::size_t size) {
  const ssize_t got = ::read(input_fd_, buffer, size);
  return {static_cast<long>(got), got < 0 ? errno : 0};
}

LineTransfer DescriptorLine::write(std::string_view bytes) {
  const ssize_t sent = ::write(output_fd_, bytes.data(), bytes.size());
  return {static_cast<long>(sent), sent < 0 ? errno : 0};
}

}  // namespace kx::door
