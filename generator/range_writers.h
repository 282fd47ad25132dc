// Ranges of the news source, each of whole topics, written on worker threads
// while the pass's own thread reads on for the progress and the ranges'
// ends. Each worker reads its range itself and builds the range's text in a
// buffer of its own, so that no text passes from one processor to another;
// the ranges reach the bulletin in the order of the source.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "generator/text_sink.h"

namespace kx::news {

// Whether this process may run on more than one processor.
bool second_processor_available();

class RangeWriters {
 public:
  // A range ends at the first topic that starts this many bytes behind its
  // start.
  static constexpr std::uint64_t kRangeSize = 48 * 1024;
  // Where it pays: a source of fewer bytes is one range or two.
  static constexpr std::uint64_t kLeastSource = 2 * kRangeSize;

  struct Range {
    std::uint64_t start;
    std::uint64_t end;  // UINT64_MAX: the file's end
  };
  // Writes the bulletin text of a range to out. Called on the workers, at
  // most one range on each at a time; on the thread of topic_at where no
  // worker could start.
  using WriteRange = std::function<void(const Range& range, TextSink& out)>;

  // Two keep the bulletin's writes, one range after another, nearly always
  // busy; each costs its buffers.
  static constexpr int kWorkers = 2;

  // bulletin must outlive the writers. With no workers every range is
  // written as it ends.
  RangeWriters(TextSink& bulletin, WriteRange write_range, int workers = kWorkers);
  // Finishes.
  ~RangeWriters();
  RangeWriters(const RangeWriters&) = delete;
  RangeWriters& operator=(const RangeWriters&) = delete;

  // At the start of each topic, with its offset in the source; the first
  // range starts at 0.
  void topic_at(std::uint64_t offset);
  // Writes the last range, to the file's end, and returns once every range
  // is in the bulletin.
  void finish();

 private:
  class RangeSink;
  struct Queued {
    std::size_t index;
    Range range;
  };

  void add(const Range& range);
  void start_workers();
  void work();
  void wait_for_turn(std::size_t index);
  void end_turn(std::size_t index);

  TextSink& bulletin_;
  WriteRange write_range_;
  const int worker_count_;
  std::uint64_t start_ = 0;
  std::size_t next_index_ = 0;
  bool started_ = false;
  bool finished_ = false;
  std::vector<std::thread> workers_;

  std::mutex mutex_;
  std::condition_variable queue_changed_;
  std::condition_variable turn_changed_;
  std::deque<Queued> queue_;
  bool closed_ = false;
  std::size_t turn_ = 0;  // the range whose text goes to the bulletin next
};

}  // namespace kx::news
