/*
 * Brings the console model to a file descriptor. On a terminal, changes are painted once the
 * interval has passed, as the difference to a copy of what was last painted; finish paints
 * whatever is still outstanding. For other outputs the text is written once, by finish.
 */
#include "generator/console_printer.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "common/descriptor.h"
#include "generator/file_system.h"

namespace kx::news {

// The blank copy matches the terminal after the erase in the first paint, so blank rows cost
// nothing. The clock starts here, hence the first paint also waits one interval.
TerminalPrinter::TerminalPrinter(int fd, int rows, std::chrono::milliseconds interval)
    : fd_(fd),
      interval_(interval),
      last_paint_(std::chrono::steady_clock::now()),
      painted_(static_cast<std::size_t>(rows) * Console::kColumns, ' ') {}

bool TerminalPrinter::shows_changes_now() const {
  return std::chrono::steady_clock::now() - last_paint_ >= interval_;
}

// Changes come rarely: the progress display, which changes the screen with
// every body line, draws only when a change would be shown.
void TerminalPrinter::changed(const Console& console) {
  if (!shows_changes_now()) return;
  paint(console);
  last_paint_ = std::chrono::steady_clock::now();
}

void TerminalPrinter::emit(std::string_view bytes) {
  // The first error stays for finish to return, and nothing more is written after it.
  if (error_ == 0) error_ = run_error(write_all(fd_, bytes));
}

void TerminalPrinter::paint(const Console& console) {
  out_.clear();
  if (!painted_once_) {
    out_ += "\x1B[H\x1B[2J";
    painted_once_ = true;
  }
  for (int r = 1; r <= console.rows(); ++r) {
    std::string_view row = console.row(r);
    std::size_t offset = static_cast<std::size_t>(r - 1) * Console::kColumns;
    // Works on whole rows: one changed character sends the row again.
    if (painted_.compare(offset, Console::kColumns, row) == 0) continue;
    painted_.replace(offset, Console::kColumns, row);
    std::string_view shown = row.substr(0, row.find_last_not_of(' ') + 1);
    out_ += "\x1B[" + std::to_string(r) + ";1H";
    out_.append(shown);
    // A full row leaves the terminal waiting to wrap; erasing then would
    // take the last column with it.
    if (shown.size() < Console::kColumns) out_ += "\x1B[K";
  }
  out_ += "\x1B[" + std::to_string(console.cursor_row()) + ";" +
          std::to_string(console.cursor_column()) + "H";
  emit(out_);
}

int TerminalPrinter::finish(const Console& console) {
  paint(console);
  return error_;
}

int PlainPrinter::finish(const Console& console) {
  return run_error(write_all(fd_, console.text()));
}

ConsoleOutput make_console_output(int fd) {
  if (!::isatty(fd)) return {std::make_unique<PlainPrinter>(fd), Console::kDefaultRows, nullptr};
  int rows = Console::kDefaultRows;
  winsize size{};
  // If the size can't be read or is 0 rows, the default of 25 stays.
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) rows = size.ws_row;
  auto printer = std::make_unique<TerminalPrinter>(fd, rows, std::chrono::milliseconds(40));
  // Taken before the move empties printer. It does not own the object, so the console must not
  // report changes after the printer is gone.
  ConsoleObserver* observer = printer.get();
  return {std::move(printer), rows, observer};
}

}  // namespace kx::news
