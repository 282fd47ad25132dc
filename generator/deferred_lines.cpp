/*
 * Folds the runs of the pass's thread into kept_ under the mutex, from where tell_until_end takes
 * them in batches on the display's thread.
 */
#include "generator/deferred_lines.h"

namespace kx::news {

void DeferredLines::add(const LineRuns& runs) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return telling_ || stopped_ || kept_.runs.size() < kMostRuns; });
  if (stopped_) return;
  runs.for_each([this](bool of_lines, std::uint32_t run) {
    Kept& kept = kept_;
    if (!of_lines) {
      (kept.any_line ? kept.feeds : kept.leading_feeds) += run;
      return;
    }
    // With quiet_feeds_ at 3, runs of 5 lines, 2 feeds and 4 lines fold into 9 lines; 4 feeds
    // between them store the pair (5, 4) and open a run of 4.
    if (!kept.any_line) {
      kept.any_line = true;
      kept.lines = run;
    } else if (kept.feeds <= quiet_feeds_) {
      kept.lines += run;
    } else {
      kept.runs.emplace_back(kept.lines, kept.feeds);
      kept.lines = run;
    }
    kept.feeds = 0;
  });
  lock.unlock();
  changed_.notify_all();
}

void DeferredLines::end() {
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

void DeferredLines::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    ended_ = true;
  }
  changed_.notify_all();
}

}  // namespace kx::news
