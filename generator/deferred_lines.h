// The body lines of a pass written while the display still shows those of
// the pass before it: kept until the display is free, then told to it in
// the order of the source. A run of line feeds between two body lines that
// cannot scroll the display is left out (the next line's count is drawn on
// its fixed row all the same, and is asked about just as often); whatever
// else comes is kept as it came. Past a limit of what is kept, the pass
// waits for the display.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "generator/bulletin_mode.h"
#include "generator/console_progress.h"
#include "generator/line_runs.h"

namespace kx::news {

class DeferredLines {
 public:
  // quiet_feeds: how many line feeds in a row between two body lines change
  // nothing on the display (0: any does).
  explicit DeferredLines(std::uint32_t quiet_feeds) : quiet_feeds_(quiet_feeds) {}

  // On the pass's thread, in order: the lines of a range.
  void add(const LineRuns& runs);
  // The pass is over: nothing more comes.
  void end();
  // The pass is given up: what it adds is dropped, and it never waits.
  void stop();

  // On the display's thread: tells lines (a LineCounter) everything kept
  // and all that comes, and returns once the pass is over.
  template <class Counter>
  void tell_until_end(Counter& lines) {
    std::unique_lock lock(mutex_);
    telling_ = true;
    changed_.notify_all();
    for (;;) {
      Kept taken = std::exchange(kept_, {});
      const bool over = ended_;
      lock.unlock();
      for (; taken.leading_feeds > 0; --taken.leading_feeds) lines.line_feed();
      for (const auto& [count, feeds] : taken.runs) {
        lines.body_lines(count);
        for (std::uint32_t feed = 0; feed < feeds; ++feed) lines.line_feed();
      }
      if (taken.any_line) {
        lines.body_lines(taken.lines);
        for (std::uint32_t feed = 0; feed < taken.feeds; ++feed) lines.line_feed();
      }
      lock.lock();
      if (over && kept_.empty()) return;
      changed_.wait(lock, [this] { return ended_ || !kept_.empty(); });
    }
  }

 private:
  // Runs of lines, each with the line feeds behind it, told as one body
  // line after another where those feeds change nothing.
  struct Kept {
    std::uint32_t leading_feeds = 0;  // in front of the first line
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    bool any_line = false;
    std::uint32_t lines = 0;  // of the run still open, and the feeds behind it
    std::uint32_t feeds = 0;
    bool empty() const { return leading_feeds == 0 && !any_line; }
  };
  // Kept before the display is free: runs that can scroll it are rare.
  static constexpr std::size_t kMostRuns = 4096;

  const std::uint32_t quiet_feeds_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Kept kept_;
  bool telling_ = false;
  bool ended_ = false;
  bool stopped_ = false;
};

// A pass that tells its lines one by one (one not written in ranges) keeps
// them in runs and adds them a batch at a time.
template <>
class LineCounter<DeferredLines> {
 public:
  LineCounter(DeferredLines& lines, BulletinMode) : lines_(lines) {}
  ~LineCounter() { lines_.add(batch_); }
  LineCounter(const LineCounter&) = delete;
  LineCounter& operator=(const LineCounter&) = delete;

  void body_line() {
    batch_.body_line();
    if (++size_ == kBatch) flush();
  }
  void line_feed() {
    batch_.line_feed();
    if (++size_ == kBatch) flush();
  }

 private:
  static constexpr std::uint32_t kBatch = 4096;
  void flush() {
    lines_.add(batch_);
    batch_.clear();
    size_ = 0;
  }

  DeferredLines& lines_;
  LineRuns batch_;
  std::uint32_t size_ = 0;
};

}  // namespace kx::news
