#include "generator/range_writers.h"

#include <pthread.h>
#include <sched.h>

#include <csignal>
#include <memory>
#include <system_error>

namespace kx::news {
namespace {

// Ranges waiting for a worker: the reading thread stays a little ahead.
constexpr std::size_t kQueued = 4;
// Most ranges' text fits whole: a worker waits for its turn only at the
// end of its range.
constexpr std::size_t kRangeBuffer = 192 * 1024;

}  // namespace

bool second_processor_available() {
  cpu_set_t processors;
  if (sched_getaffinity(0, sizeof processors, &processors) == 0) return CPU_COUNT(&processors) > 1;
  return std::thread::hardware_concurrency() > 1;
}

// A range's text, held until the range before it is in the bulletin; then
// it goes there as it comes.
class RangeWriters::RangeSink final : public TextSink {
 public:
  explicit RangeSink(RangeWriters& writers)
      : writers_(writers), buffer_(std::make_unique_for_overwrite<char[]>(kRangeBuffer)) {}

  void begin(std::size_t index) {
    index_ = index;
    has_turn_ = false;
    empty();
  }
  void end() {
    hand_over();
    writers_.end_turn(index_);
  }

 protected:
  void overflow(std::string_view text) override {
    if (text.empty()) return;
    hand_over();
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
      writers_.wait_for_turn(index_);
      has_turn_ = true;
    }
    const auto size = static_cast<std::size_t>(window_next() - buffer_.get());
    if (size != 0) writers_.bulletin_.write_whole({buffer_.get(), size});
    empty();
  }

  RangeWriters& writers_;
  // Left uninitialised: only what is written is read.
  std::unique_ptr<char[]> buffer_;
  std::size_t index_ = 0;
  bool has_turn_ = false;
};

RangeWriters::RangeWriters(TextSink& bulletin, WriteRange write_range, int workers)
    : bulletin_(bulletin), write_range_(std::move(write_range)), worker_count_(workers) {}

RangeWriters::~RangeWriters() { finish(); }

void RangeWriters::topic_at(std::uint64_t offset) {
  if (offset - start_ < kRangeSize) return;
  add({start_, offset});
  start_ = offset;
}

void RangeWriters::finish() {
  if (finished_) return;
  finished_ = true;
  add({start_, UINT64_MAX});
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  queue_changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void RangeWriters::add(const Range& range) {
  if (!started_) start_workers();
  if (workers_.empty()) {
    // The ranges come in order: each can go straight to the bulletin.
    write_range_(range, bulletin_);
    return;
  }
  {
    std::unique_lock lock(mutex_);
    queue_changed_.wait(lock, [this] { return queue_.size() < kQueued; });
    queue_.push_back({next_index_++, range});
  }
  queue_changed_.notify_all();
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
    for (int i = 0; i < worker_count_; ++i) workers_.emplace_back(&RangeWriters::work, this);
  } catch (const std::system_error&) {
    // As many as started do the work.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void RangeWriters::work() {
  RangeSink sink(*this);
  for (;;) {
    Queued next;
    {
      std::unique_lock lock(mutex_);
      queue_changed_.wait(lock, [this] { return closed_ || !queue_.empty(); });
      if (queue_.empty()) return;
      next = queue_.front();
      queue_.pop_front();
    }
    queue_changed_.notify_all();
    sink.begin(next.index);
    write_range_(next.range, sink);
    sink.end();
  }
}

void RangeWriters::wait_for_turn(std::size_t index) {
  std::unique_lock lock(mutex_);
  turn_changed_.wait(lock, [this, index] { return turn_ == index; });
}

void RangeWriters::end_turn(std::size_t index) {
  {
    const std::lock_guard lock(mutex_);
    turn_ = index + 1;
  }
  turn_changed_.notify_all();
}

}  // namespace kx::news
