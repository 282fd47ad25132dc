// How the console model reaches the user: mirrored on a terminal while the
// run goes on, or written out once at the end when the output is a file or a
// pipe.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "generator/console.h"

namespace kx::news {

class ConsolePrinter : public ConsoleObserver {
 public:
  // Draws the final screen. Returns 0, or the error number of a failed write
  // (101 for a full disk).
  virtual int finish(const Console& console) = 0;
};

// Repaints the rows that changed, at most every interval, so that the
// progress display never slows the run down.
class TerminalPrinter final : public ConsolePrinter {
 public:
  TerminalPrinter(int fd, int rows, std::chrono::milliseconds interval);
  void changed(const Console& console) override;
  bool shows_changes_now() const override;
  int finish(const Console& console) override;

 private:
  void paint(const Console& console);
  void emit(std::string_view bytes);

  int fd_;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point last_paint_;
  bool painted_once_ = false;
  std::string painted_;  // the cells as the terminal shows them
  std::string out_;
  int error_ = 0;
};

class PlainPrinter final : public ConsolePrinter {
 public:
  explicit PlainPrinter(int fd) : fd_(fd) {}
  void changed(const Console&) override {}
  bool shows_changes_now() const override { return false; }
  int finish(const Console& console) override;

 private:
  int fd_;
};

// The printer that suits fd, the number of rows its screen has, and whom the
// console tells of its changes (nobody when only the end counts).
struct ConsoleOutput {
  std::unique_ptr<ConsolePrinter> printer;
  int rows;
  ConsoleObserver* observer;
};
ConsoleOutput make_console_output(int fd);

}  // namespace kx::news
