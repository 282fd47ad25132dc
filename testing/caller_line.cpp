/*
 * Gives tests a line with two ends, as a socket pair or a pseudo-terminal, and plays the caller on
 * one of them. CallerSide borrows a descriptor from either kind of line and does not close it. Its
 * waiting methods all read through collect, which appends to one growing screen text and remembers
 * when the line has closed. Keys go out through send, separately from that text.
 */
#include "testing/caller_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace kx::testing {

namespace {

// The -1 makes a second call do nothing, so a destructor may follow an earlier hang-up.
void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

SocketPair::SocketPair() {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0) {
    throw std::runtime_error("socketpair failed");
  }
}

SocketPair::~SocketPair() {
  close_fd(fds_[0]);
  close_fd(fds_[1]);
}

// While this copy is open the caller's end sees no end of input, even after the door has exited.
void SocketPair::close_door_end() { close_fd(fds_[1]); }

void SocketPair::close_caller_end() { close_fd(fds_[0]); }

PseudoTerminal::PseudoTerminal() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  slave_path_ = ptsname(master_);
  // Opened just to set the mode. O_NOCTTY keeps the terminal from becoming the test's controlling
  // terminal.
  const int slave = open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) throw std::runtime_error("cannot open " + slave_path_);
  struct termios mode;
  tcgetattr(slave, &mode);
  mode.c_lflag |= ICANON | ECHO | ISIG;
  mode.c_iflag |= ICRNL;
  mode.c_oflag |= OPOST | ONLCR;
  tcsetattr(slave, TCSANOW, &mode);
  close(slave);
}

PseudoTerminal::~PseudoTerminal() { close_fd(master_); }

struct termios PseudoTerminal::door_mode() const {
  // Stays all zero if the door's side cannot be opened.
  struct termios mode = {};
  const int slave = open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave >= 0) {
    tcgetattr(slave, &mode);
    close(slave);
  }
  return mode;
}

void PseudoTerminal::close_caller_end() { close_fd(master_); }

// A write may take only part of the keys, so the rest is sent in further rounds. On an error other
// than an interruption it gives up without a report.
void CallerSide::send(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t sent = write(fd_, keys.data(), keys.size());
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(sent));
  }
}

bool CallerSide::collect(std::chrono::milliseconds timeout) {
  if (closed_ || fd_ < 0) return false;
  struct pollfd entry = {fd_, POLLIN, 0};
  // True means that the line is still open, not that something arrived: a timeout and an
  // interrupted poll end here too.
  if (poll(&entry, 1, static_cast<int>(timeout.count())) <= 0) return true;
  char buffer[4096];
  const ssize_t got = read(fd_, buffer, sizeof buffer);
  if (got > 0) {
    screen_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
  if (got < 0 && errno == EINTR) return true;
  // End of input on a socket, EIO on a terminal whose other side closed.
  closed_ = true;
  return false;
}

bool CallerSide::wait_for(std::string_view text, std::chrono::milliseconds timeout,
                          std::size_t from) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Searches the whole collected text from that offset, so text split over two reads is found.
  // With the screen's size from before a send as from, older output does not count.
  auto found = [&] { return screen_.find(text, from) != std::string::npos; };
  while (!found()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !collect(left)) return found();
  }
  return true;
}

bool CallerSide::stays_quiet(std::chrono::milliseconds period) {
  const std::size_t before = screen_.size();
  const auto deadline = std::chrono::steady_clock::now() + period;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !collect(left)) break;
  }
  // Compares sizes only, so a line that closes without sending anything counts as quiet.
  return screen_.size() == before;
}

bool CallerSide::wait_closed(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Short waits let the deadline be checked often, while output that still arrives is read and
  // kept.
  while (collect(std::chrono::milliseconds(20))) {
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
  return true;
}

}  // namespace kx::testing
