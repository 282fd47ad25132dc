// The body lines of a range of topics written on another thread, kept for
// the pass's own thread to tell its display in the order of the source:
// runs of written lines and of steps that wrote none, told as they came.
#pragma once

#include <cstdint>
#include <vector>

#include "generator/bulletin_mode.h"
#include "generator/console_progress.h"

namespace kx::news {

class LineRuns {
 public:
  void body_line() { add(true); }
  void line_feed() { add(false); }
  void clear() {
    runs_.clear();
    run_ = 0;
    lines_ = false;
  }

  // Tells lines (a LineCounter) every line and step, in order.
  template <class Counter>
  void tell(Counter& lines) const {
    for_each([&lines](bool of_lines, std::uint32_t run) { tell_run(lines, of_lines, run); });
  }
  // Hands each run to on_run(of_lines, size), in order.
  template <class OnRun>
  void for_each(OnRun&& on_run) const {
    bool of_lines = false;  // runs_ begins with steps
    for (std::uint32_t run : runs_) {
      if (run != 0) on_run(of_lines, run);
      of_lines = !of_lines;
    }
    if (run_ != 0) on_run(lines_, run_);
  }

 private:
  void add(bool line) {
    if (line != lines_) {
      runs_.push_back(run_);
      run_ = 0;
      lines_ = line;
    }
    ++run_;
  }
  template <class Counter>
  static void tell_run(Counter& lines, bool of_lines, std::uint32_t run) {
    if (of_lines) {
      lines.body_lines(run);
      return;
    }
    for (; run > 0; --run) lines.line_feed();
  }

  // Alternately steps without a line and written lines, the first of steps;
  // then the open run.
  std::vector<std::uint32_t> runs_;
  std::uint32_t run_ = 0;
  bool lines_ = false;
};

// A pass on another thread counts into its runs.
template <>
class LineCounter<LineRuns> {
 public:
  LineCounter(LineRuns& runs, BulletinMode) : runs_(runs) {}
  void body_line() { runs_.body_line(); }
  void line_feed() { runs_.line_feed(); }

 private:
  LineRuns& runs_;
};

}  // namespace kx::news
