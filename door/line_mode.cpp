/*
 * Switches one terminal at a time to raw mode and back, sharing its descriptor and earlier mode in
 * two globals. g_raw_fd at -1 means that no line is raw.
 */
#include "door/line_mode.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kx::door {

namespace {

// The one line in raw mode, for restore_line_modes_now.
int g_raw_fd = -1;
struct termios g_saved;

}  // namespace

void switch_line_raw(int fd) {
  struct termios mode;
  if (g_raw_fd >= 0 || !isatty(fd) || tcgetattr(fd, &mode) != 0) return;
  g_saved = mode;
  cfmakeraw(&mode);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  // Set last: a g_raw_fd of 0 or above tells the restoring functions that g_saved is filled.
  if (tcsetattr(fd, TCSANOW, &mode) == 0) g_raw_fd = fd;
}

void put_line_back() {
  if (g_raw_fd < 0) return;
  tcsetattr(g_raw_fd, TCSANOW, &g_saved);
  g_raw_fd = -1;
}

RawLineMode::RawLineMode(int fd) {
  if (g_raw_fd < 0) switch_line_raw(fd);
  // Also true for an fd that switch_line_raw switched earlier, so this object now puts it back.
  active_ = g_raw_fd == fd;
}

RawLineMode::~RawLineMode() { put_back(); }

void RawLineMode::put_back() {
  if (!active_) return;
  put_line_back();
  active_ = false;
}

void restore_line_modes_now() {
  if (g_raw_fd >= 0) tcsetattr(g_raw_fd, TCSANOW, &g_saved);
}

int terminal_rows(int fd) {
  struct winsize size = {};
  if (!isatty(fd) || ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_row;
}

}  // namespace kx::door
