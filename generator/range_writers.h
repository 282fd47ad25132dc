// Ranges of the news source, each of whole topics, written on worker threads
// while the pass's own thread finds where the next ranges end and tells its
// display what the written ones held. Each worker reads its range itself
// and builds the range's text in a buffer, so that no source text passes
// from one processor to another; the ranges reach the bulletin in the order
// of the source, and what they tell reaches the pass's thread in that order.
// A range done before its turn leaves its text for whoever writes the range
// in front of it, so that its worker goes on with the next range instead of
// waiting: threads wait only where none could go on.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "generator/line_runs.h"
#include "generator/text_sink.h"

namespace kx::news {

// Whether this process may run on more than one processor.
bool second_processor_available();

class RangeWriters {
 public:
  // A range ends at the first topic that starts behind this many bytes
  // from its start.
  static constexpr std::uint64_t kRangeSize = 64 * 1024;
  // Where it pays: a source of fewer bytes is one range or two.
  static constexpr std::uint64_t kLeastSource = 2 * kRangeSize;

  struct Range {
    std::uint64_t start;
    std::uint64_t end;  // UINT64_MAX: the file's end
  };
  // Ranges between their adding and their telling: the adding thread stays
  // well ahead of the workers.
  static constexpr std::size_t kSlots = 16;

  // What writing a range tells the pass's thread.
  struct Written {
    // The range's place among the kSlots: what else the pass keeps of a
    // range may stand at the same place.
    std::size_t slot = 0;
    LineRuns lines;
    // The byte 0x1A ended the text inside the range: the ranges behind it
    // write nothing and tell nothing.
    bool text_ended = false;
    // Where the range ends (UINT64_MAX: the file's end): once it is told,
    // the bulletin holds the text up to there.
    std::uint64_t end = 0;
  };
  // Writes the bulletin text of a range to out, and what it held to written
  // (cleared). Called on the workers, at most one range on each at a time;
  // on the thread of add where no worker could start.
  using WriteRange = std::function<void(const Range& range, TextSink& out, Written& written)>;
  // Hears what each range held, in the order of the source, on the thread
  // of add and finish.
  using TakeWritten = std::function<void(const Written& written)>;

  // Two keep the bulletin's writes, one range after another, nearly always
  // busy; each costs its buffers.
  static constexpr int kWorkers = 2;

  // bulletin must outlive the writers. With no workers every range is
  // written as it is added.
  RangeWriters(TextSink& bulletin, WriteRange write_range, TakeWritten take_written,
               int workers = kWorkers);
  // Finishes.
  ~RangeWriters();
  RangeWriters(const RangeWriters&) = delete;
  RangeWriters& operator=(const RangeWriters&) = delete;

  // The next range, which starts where the one before ended (the first at
  // 0). False once the text has ended in a range before it: no more are
  // wanted.
  bool add(const Range& range);
  // Returns once every range is in the bulletin and told.
  void finish();

 private:
  class RangeSink;
  // A range from its adding to its telling, at its index modulo their
  // number. Only the thread of add touches it once it is done.
  struct Slot {
    Range range;
    Written written;
    // The whole text of a range done before its turn, in one of the
    // buffers, waiting to be written.
    char* text = nullptr;
    std::size_t size = 0;
    bool done = false;
  };

  void start_workers();
  // A worker's loop, starting with its own buffer.
  void work(char* buffer);
  // Hands the done ranges to take_written_, in order; with the lock held,
  // which it lets go meanwhile.
  void take_done(std::unique_lock<std::mutex>& lock);
  // Whether a range has its turn: its text would go to the bulletin now.
  bool has_turn(std::size_t index);
  // Waits for the turn; whether the range is still wanted then.
  bool wait_for_turn(std::size_t index);
  // With the turn: writes the range's text, if it is wanted.
  void write_in_turn(std::size_t index, std::string_view text);
  // A range's text is complete. With the turn, ends it and writes the
  // ranges behind that are done, and returns buffer for the next range;
  // without it, leaves the text in the range's slot and returns a free
  // buffer, waiting for one if there is none.
  char* end_range(std::size_t index, char* buffer, std::size_t size, bool text_ended);
  // Ends the turn of index and writes every range behind it that is done;
  // their buffers become free.
  void pass_turn(std::unique_lock<std::mutex>& lock, std::size_t index, bool text_ended);

  TextSink& bulletin_;
  WriteRange write_range_;
  TakeWritten take_written_;
  const int worker_count_;
  bool started_ = false;
  bool finished_ = false;
  bool ended_ = false;  // without workers
  std::vector<std::thread> workers_;
  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<char[]>> buffers_;

  std::mutex mutex_;
  std::condition_variable work_added_;
  std::condition_variable buffer_freed_;
  std::condition_variable turn_changed_;
  std::condition_variable ranges_done_;
  std::vector<char*> free_buffers_;
  std::size_t added_ = 0;            // ranges added
  std::size_t taken_ = 0;            // by workers
  std::size_t turn_ = 0;             // whose text goes to the bulletin next; all before are done
  std::size_t told_ = 0;             // to take_written_
  std::size_t text_end_ = SIZE_MAX;  // the range in which the text ended
  int waiting_for_turn_ = 0;
  bool closed_ = false;
};

}  // namespace kx::news
