#include "generator/range_writers.h"

#include <pthread.h>
#include <sched.h>

#include <csignal>
#include <memory>
#include <system_error>

namespace kx::news {
namespace {

// Ranges added ahead of the workers: the adding thread stays a little ahead.
constexpr std::size_t kQueued = 4;
// Most ranges' text fits whole: a worker waits for its turn only at the
// end of its range.
constexpr std::size_t kRangeBuffer = 256 * 1024;

}  // namespace

bool second_processor_available() {
  cpu_set_t processors;
  if (sched_getaffinity(0, sizeof processors, &processors) == 0) return CPU_COUNT(&processors) > 1;
  return std::thread::hardware_concurrency() > 1;
}

// A range's text, held until the range before it is in the bulletin; then
// it goes there as it comes, or nowhere when the text ended before it.
class RangeWriters::RangeSink final : public TextSink {
 public:
  explicit RangeSink(RangeWriters& writers)
      : writers_(writers), buffer_(std::make_unique_for_overwrite<char[]>(kRangeBuffer)) {}

  void begin(std::size_t index) {
    index_ = index;
    has_turn_ = false;
    empty();
  }
  void end(bool text_ended) {
    hand_over();
    writers_.end_turn(index_, text_ended);
  }

 protected:
  void overflow(std::string_view text) override {
    if (text.empty()) return;
    hand_over();
    if (!wanted_) return;
    if (text.size() < kRangeBuffer)
      write(text);
    else
      writers_.bulletin_.write_whole(text);
  }
  char* make_room() override {
    hand_over();
    return window_next();
  }

 private:
  void empty() { set_window(buffer_.get(), buffer_.get() + kRangeBuffer); }
  void hand_over() {
    if (!has_turn_) {
      wanted_ = writers_.wait_for_turn(index_);
      has_turn_ = true;
    }
    const auto size = static_cast<std::size_t>(window_next() - buffer_.get());
    if (size != 0 && wanted_) writers_.bulletin_.write_whole({buffer_.get(), size});
    empty();
  }

  RangeWriters& writers_;
  // Left uninitialised: only what is written is read.
  std::unique_ptr<char[]> buffer_;
  std::size_t index_ = 0;
  bool has_turn_ = false;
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
    range_done_.wait(lock);
  }
  Slot& slot = slots_[added_ % slots_.size()];
  slot.range = range;
  slot.written.lines.clear();
  slot.written.text_ended = false;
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
      range_done_.wait(lock);
    }
    closed_ = true;
  }
  work_added_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void RangeWriters::take_done(std::unique_lock<std::mutex>& lock) {
  while (told_ < turn_) {
    // Done: no worker touches it again, and only this thread reuses it.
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
    // Before the workers start: they take their slots from it.
    slots_.resize(worker_count_ > 0 ? static_cast<std::size_t>(worker_count_) + kQueued : 1);
    for (int i = 0; i < worker_count_; ++i) workers_.emplace_back(&RangeWriters::work, this);
  } catch (const std::system_error&) {
    // As many as started do the work.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void RangeWriters::work() {
  RangeSink sink(*this);
  for (;;) {
    std::size_t index;
    {
      std::unique_lock lock(mutex_);
      work_added_.wait(lock, [this] { return closed_ || taken_ < added_; });
      if (taken_ == added_) return;
      index = taken_++;
    }
    // Its own until its turn ends: the adding thread reuses it only once
    // it is told.
    Slot& slot = slots_[index % slots_.size()];
    sink.begin(index);
    write_range_(slot.range, sink, slot.written);
    sink.end(slot.written.text_ended);
  }
}

bool RangeWriters::wait_for_turn(std::size_t index) {
  std::unique_lock lock(mutex_);
  turn_changed_.wait(lock, [this, index] { return turn_ == index; });
  return text_end_ > index;
}

void RangeWriters::end_turn(std::size_t index, bool text_ended) {
  {
    const std::lock_guard lock(mutex_);
    if (text_ended && index < text_end_) text_end_ = index;
    turn_ = index + 1;
  }
  turn_changed_.notify_all();
  range_done_.notify_one();
}

}  // namespace kx::news
