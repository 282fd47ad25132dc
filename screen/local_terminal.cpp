#include "screen/local_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kx::screen {

namespace {

// What the signal handler needs to give the keyboard back; one local
// terminal at a time switches the keyboard.
int g_restore_fd = -1;
struct termios g_saved_mode;
constexpr int kRestoreSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous_actions[3];

extern "C" void restore_and_reraise(int signal_number) {
  if (g_restore_fd >= 0) tcsetattr(g_restore_fd, TCSANOW, &g_saved_mode);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Waits until fd is ready for events; false when waiting itself failed.
bool wait_ready(int fd, short events) {
  struct pollfd entry = {fd, events, 0};
  return poll(&entry, 1, -1) >= 0 || errno == EINTR;
}

}  // namespace

LocalTerminal::LocalTerminal(int input_fd, int output_fd, const Cp437ToUtf8* converter)
    : input_fd_(input_fd), output_fd_(output_fd), converter_(converter) {
  const int access = fcntl(output_fd_, F_GETFL);
  if (access < 0) {
    write_error_ = errno;
  } else if ((access & O_ACCMODE) == O_RDONLY) {
    write_error_ = EBADF;  // a closed standard output, held by /dev/null
  }
  struct termios mode;
  if (g_restore_fd >= 0 || !isatty(input_fd_) || tcgetattr(input_fd_, &mode) != 0) return;
  g_saved_mode = mode;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (tcsetattr(input_fd_, TCSANOW, &mode) != 0) return;
  single_keys_ = true;
  g_restore_fd = input_fd_;
  struct sigaction action = {};
  action.sa_handler = restore_and_reraise;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kRestoreSignals[i], &action, &g_previous_actions[i]);
}

LocalTerminal::~LocalTerminal() {
  if (!single_keys_) return;
  for (int i = 0; i < 3; ++i) sigaction(kRestoreSignals[i], &g_previous_actions[i], nullptr);
  tcsetattr(input_fd_, TCSANOW, &g_saved_mode);
  g_restore_fd = -1;
}

void LocalTerminal::write(std::string_view cp437) {
  if (converter_ == nullptr) {
    write_bytes(cp437);
    return;
  }
  // A piece at a time through one buffer, whatever the length of the text.
  if (utf8_.empty()) utf8_.resize(kConvertPiece * Cp437ToUtf8::kLongest + 32);
  while (!cp437.empty()) {
    const std::string_view piece = cp437.substr(0, kConvertPiece);
    write_bytes({utf8_.data(), converter_->convert_to(piece, utf8_.data())});
    cp437.remove_prefix(piece.size());
  }
}

void LocalTerminal::write_bytes(std::string_view bytes) {
  while (write_error_ == 0 && !bytes.empty()) {
    ssize_t written = ::write(output_fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
               wait_ready(output_fd_, POLLOUT)) {
      continue;
    } else {
      // The screen has gone (a closed pipe, a full file, a hung-up line):
      // the rest of the run goes unseen.
      write_error_ = written < 0 ? errno : ENOSPC;
    }
  }
}

std::optional<char> LocalTerminal::read_key() {
  if (write_error_ != 0) return std::nullopt;
  while (skip_line_) {
    skip_line_ = false;
    while (auto key = next_key()) {
      if (*key == '\n') break;
    }
  }
  return next_key();
}

std::optional<char> LocalTerminal::next_key() {
  while (!input_gone_) {
    char key;
    ssize_t got = ::read(input_fd_, &key, 1);
    if (got == 1) {
      // CR, LF and CR LF are each one Enter.
      if (key == '\n' && after_carriage_return_) {
        after_carriage_return_ = false;
        continue;
      }
      after_carriage_return_ = key == '\r';
      return key == '\r' ? '\n' : key;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(input_fd_, POLLIN)) {
      continue;
    }
    input_gone_ = true;
  }
  return std::nullopt;
}

void LocalTerminal::drop_rest_of_line() {
  // Dropped on the next read, so that an answer counts before its Enter.
  if (!single_keys_) skip_line_ = true;
}

}  // namespace kx::screen
