/*
 * Wraps pipe2 so that each end is closed once, by hand or in the destructor; -1 marks a closed
 * end, and closing the write end lets a reader see the end of the data.
 */
#include "testing/pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace kx::testing {

Pipe::Pipe(int flags) {
  if (pipe2(fds_, flags | O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
}

Pipe::~Pipe() {
  close_read();
  close_write();
}

void Pipe::close_read() {
  if (fds_[0] >= 0) close(fds_[0]);
  fds_[0] = -1;
}

void Pipe::close_write() {
  if (fds_[1] >= 0) close(fds_[1]);
  fds_[1] = -1;
}

void Pipe::put(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fds_[1], bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot write into the pipe");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string Pipe::take() {
  char buffer[4096];
  const ssize_t got = read(fds_[0], buffer, sizeof buffer);
  return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "";
}

// An empty take() stops the loop; on a blocking pipe that comes only when all writers have closed.
std::string Pipe::drain() {
  std::string out;
  for (std::string piece; !(piece = take()).empty();) out += piece;
  return out;
}

}  // namespace kx::testing
