#include "generator/range_writers.h"

#include <pthread.h>
#include <sched.h>

#include <csignal>
#include <system_error>

namespace kx::news {
namespace {

// The adding thread wakes once so many ranges are done, or all it added.
constexpr std::size_t kToldTogether = RangeWriters::kSlots / 2;
// Buffers beyond one for each worker: for the texts of ranges done before
// their turn.
constexpr std::size_t kSpareBuffers = 1;
// Most ranges' text fits whole: a worker waits for its turn only where a
// range's text is larger.
constexpr std::size_t kRangeBuffer = 256 * 1024;

}  // namespace

bool second_processor_available() {
  cpu_set_t processors;
  if (sched_getaffinity(0, sizeof processors, &processors) == 0) return CPU_COUNT(&processors) > 1;
  return std::thread::hardware_concurrency() > 1;
}

// A range's text, built in a buffer; once the buffer is full, the range
// waits for its turn and goes to the bulletin as it comes (or nowhere when
// the text ended before it).
class RangeWriters::RangeSink final : public TextSink {
 public:
  explicit RangeSink(RangeWriters& writers) : writers_(writers) {}

  void begin(std::size_t index, char* buffer) {
    index_ = index;
    buffer_ = buffer;
    in_turn_ = false;
    wanted_ = true;
    empty();
  }
  // The buffer for the next range.
  char* end(bool text_ended) { return writers_.end_range(index_, buffer_, filled(), text_ended); }

 protected:
  void overflow(std::string_view text) override {
    if (text.empty()) return;
    hand_over();
    if (text.size() < kRangeBuffer)
      write(text);
    else if (wanted_)
      writers_.bulletin_.write_whole(text);
  }
  char* make_room() override {
    hand_over();
    return window_next();
  }

 private:
  std::size_t filled() const { return static_cast<std::size_t>(window_next() - buffer_); }
  void empty() { set_window(buffer_, buffer_ + kRangeBuffer); }
  void hand_over() {
    if (!in_turn_) {
      wanted_ = writers_.wait_for_turn(index_);
      in_turn_ = true;
    }
    if (wanted_ && filled() != 0) writers_.bulletin_.write_whole({buffer_, filled()});
    empty();
  }

  RangeWriters& writers_;
  char* buffer_ = nullptr;
  std::size_t index_ = 0;
  bool in_turn_ = false;
  bool wanted_ = true;
};

RangeWriters::RangeWriters(TextSink& bulletin, WriteRange write_range, TakeWritten take_written,
                           int workers)
    : bulletin_(bulletin),
      write_range_(std::move(write_range)),
      take_written_(std::move(take_written)),
      worker_count_(workers) {}

RangeWriters::~RangeWriters() { finish(); }

bool RangeWriters::add(const Range& range) {
  if (!started_) start_workers();
  if (workers_.empty()) {
    // The ranges come in order: each can go straight to the bulletin.
    if (ended_) return false;
    Written& written = slots_.front().written;
    written = {};
    written.end = range.end;
    write_range_(range, bulletin_, written);
    take_written_(written);
    ended_ = written.text_ended;
    return true;
  }
  std::unique_lock lock(mutex_);
  for (;;) {
    take_done(lock);
    if (text_end_ < added_) return false;
    if (added_ < told_ + slots_.size()) break;
    ranges_done_.wait(lock, [this] { return turn_ - told_ >= kToldTogether; });
  }
  Slot& slot = slots_[added_ % slots_.size()];
  slot.range = range;
  slot.written.slot = added_ % slots_.size();
  slot.written.end = range.end;
  slot.written.lines.clear();
  slot.written.text_ended = false;
  slot.done = false;
  ++added_;
  lock.unlock();
  work_added_.notify_one();
  return true;
}

void RangeWriters::finish() {
  if (finished_) return;
  finished_ = true;
  if (workers_.empty()) return;
  {
    std::unique_lock lock(mutex_);
    for (;;) {
      take_done(lock);
      if (told_ == added_) break;
      ranges_done_.wait(lock, [this] { return turn_ == added_ || turn_ - told_ >= kToldTogether; });
    }
    closed_ = true;
  }
  work_added_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void RangeWriters::take_done(std::unique_lock<std::mutex>& lock) {
  while (told_ < turn_) {
    // Done and written: no worker touches it again, and only this thread
    // reuses it.
    const Written& written = slots_[told_ % slots_.size()].written;
    const bool wanted = told_ <= text_end_;
    lock.unlock();
    if (wanted) take_written_(written);
    lock.lock();
    ++told_;
  }
}

void RangeWriters::start_workers() {
  started_ = true;
  // The workers take no signals: the program's handlers run on the thread
  // that holds them back where it must.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    // Before the workers start: they take their slots and buffers from
    // them.
    slots_.resize(worker_count_ > 0 ? kSlots : 1);
    for (int i = 0; i < worker_count_ + static_cast<int>(kSpareBuffers); ++i) {
      // Left uninitialised: only what is written is read.
      buffers_.push_back(std::make_unique_for_overwrite<char[]>(kRangeBuffer));
      if (i >= worker_count_) free_buffers_.push_back(buffers_.back().get());
    }
    // Each worker is given its own buffer as it is started: a worker that
    // starts late would otherwise find that the others, ending ranges
    // before their turn, had taken every free one.
    for (int i = 0; i < worker_count_; ++i)
      workers_.emplace_back(&RangeWriters::work, this, buffers_[i].get());
  } catch (const std::system_error&) {
    // As many as started do the work.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void RangeWriters::work(char* buffer) {
  RangeSink sink(*this);
  for (;;) {
    std::size_t index;
    {
      std::unique_lock lock(mutex_);
      work_added_.wait(lock, [this] { return closed_ || taken_ < added_; });
      if (taken_ == added_) return;
      index = taken_++;
    }
    // Its own until it is done: the adding thread reuses it only once it
    // is told.
    Slot& slot = slots_[index % slots_.size()];
    sink.begin(index, buffer);
    write_range_(slot.range, sink, slot.written);
    buffer = sink.end(slot.written.text_ended);
  }
}

bool RangeWriters::wait_for_turn(std::size_t index) {
  std::unique_lock lock(mutex_);
  if (turn_ != index) {
    ++waiting_for_turn_;
    turn_changed_.wait(lock, [this, index] { return turn_ == index; });
    --waiting_for_turn_;
  }
  return text_end_ > index;
}

char* RangeWriters::end_range(std::size_t index, char* buffer, std::size_t size, bool text_ended) {
  std::unique_lock lock(mutex_);
  Slot& slot = slots_[index % slots_.size()];
  if (turn_ == index) {
    const bool wanted = text_end_ > index;
    lock.unlock();
    if (wanted && size != 0) bulletin_.write_whole({buffer, size});
    lock.lock();
    pass_turn(lock, index, text_ended);
    return buffer;
  }
  slot.text = buffer;
  slot.size = size;
  slot.done = true;
  buffer_freed_.wait(lock, [this] { return !free_buffers_.empty(); });
  char* const free = free_buffers_.back();
  free_buffers_.pop_back();
  return free;
}

void RangeWriters::pass_turn(std::unique_lock<std::mutex>& lock, std::size_t index,
                             bool text_ended) {
  if (text_ended && index < text_end_) text_end_ = index;
  turn_ = index + 1;
  bool freed = false;
  while (turn_ < added_) {
    Slot& next = slots_[turn_ % slots_.size()];
    if (!next.done) break;
    // Nobody else writes while the turn stays where it is.
    const bool wanted = text_end_ > turn_;
    lock.unlock();
    if (wanted && next.size != 0) bulletin_.write_whole({next.text, next.size});
    lock.lock();
    if (next.written.text_ended && turn_ < text_end_) text_end_ = turn_;
    free_buffers_.push_back(next.text);
    next.text = nullptr;
    freed = true;
    ++turn_;
  }
  if (freed) buffer_freed_.notify_all();
  if (waiting_for_turn_ > 0) turn_changed_.notify_all();
  if (turn_ == added_ || turn_ - told_ >= kToldTogether) ranges_done_.notify_one();
}

}  // namespace kx::news
