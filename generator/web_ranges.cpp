#include "generator/web_ranges.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

#include "generator/quiet_thread.h"

namespace kx::news {
namespace {

// Ranges waiting for a worker: the reading thread stays a little ahead.
constexpr std::size_t kQueued = 4;

}  // namespace

// An output's text of the range, held until its turn; then it goes to the
// file as it comes, unless it is being dropped.
class WebRanges::Turn::Held final : public TextSink {
 public:
  Held(Turn& turn, std::size_t output, TextSink* file, std::size_t size)
      : turn_(turn),
        output_(output),
        file_(file),
        size_(size),
        buffer_(std::make_unique_for_overwrite<char[]>(size)) {
    empty();
  }

  void hand_over() {
    turn_.take(output_);
    const auto size = static_cast<std::size_t>(window_next() - buffer_.get());
    if (size != 0 && !dropping_ && file_ != nullptr) file_->write_whole({buffer_.get(), size});
    empty();
  }
  void empty() { set_window(buffer_.get(), buffer_.get() + size_); }
  bool dropping_ = false;

 protected:
  void overflow(std::string_view text) override {
    if (text.empty()) return;
    hand_over();
    if (text.size() < size_)
      write(text);
    else if (!dropping_ && file_ != nullptr)
      file_->write_whole(text);
  }
  char* make_room() override {
    hand_over();
    return window_next();
  }

 private:
  Turn& turn_;
  const std::size_t output_;
  TextSink* const file_;
  const std::size_t size_;
  // Left uninitialised: only what is written is read.
  std::unique_ptr<char[]> buffer_;
};

WebRanges::Turn::Turn(WebRanges& ranges) : ranges_(ranges) {
  for (std::size_t i = 0; i < kOutputs; ++i)
    held_[i] = std::make_unique<Held>(*this, i, ranges.files_[i], ranges.held_sizes_[i]);
}

WebRanges::Turn::~Turn() = default;

TextSink& WebRanges::Turn::out(std::size_t i) { return *held_[i]; }

void WebRanges::Turn::take(std::size_t i) {
  if (taken_[i]) return;
  ranges_.wait_for_turn(i, index_);
  taken_[i] = true;
  if (when_taken_[i]) std::exchange(when_taken_[i], nullptr)();
}

void WebRanges::Turn::drop(std::size_t i) {
  held_[i]->dropping_ = true;
  held_[i]->empty();
}

void WebRanges::Turn::restart(std::size_t i) {
  held_[i]->dropping_ = false;
  held_[i]->empty();
}

void WebRanges::Turn::begin(std::size_t index) {
  index_ = index;
  for (std::size_t i = 0; i < kOutputs; ++i) {
    taken_[i] = false;
    written_[i] = false;
    when_taken_[i] = nullptr;
    at_end_[i] = nullptr;
    restart(i);
  }
}

void WebRanges::Turn::write_out(std::size_t i) {
  if (!taken_[i]) {
    taken_[i] = true;
    if (when_taken_[i]) std::exchange(when_taken_[i], nullptr)();
  }
  if (at_end_[i]) std::exchange(at_end_[i], nullptr)();
  held_[i]->hand_over();
}

int WebRanges::workers_wanted() {
  cpu_set_t processors;
  const int available = sched_getaffinity(0, sizeof processors, &processors) == 0
                            ? CPU_COUNT(&processors)
                            : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(available - 3, 2, 6);
}

WebRanges::WebRanges(std::array<TextSink*, kOutputs> files, std::array<std::size_t, kOutputs> held,
                     WriteRange write_range, int workers)
    : files_(files),
      held_sizes_(held),
      write_range_(std::move(write_range)),
      worker_count_(workers) {}

WebRanges::~WebRanges() { finish(); }

void WebRanges::add(Range range) {
  if (!started_) start_workers();
  const std::size_t index = next_index_++;
  if (workers_.empty()) {
    // The ranges come in order: each is written as it is made.
    Turn& turn = *turns_.front();
    turn.begin(index);
    write_range_(range, turn);
    made(turn);
    return;
  }
  {
    std::unique_lock lock(mutex_);
    queue_changed_.wait(lock, [this] { return queue_.size() < kQueued; });
    queue_.push_back({index, std::move(range)});
  }
  queue_changed_.notify_all();
}

void WebRanges::finish() {
  if (finished_) return;
  finished_ = true;
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  queue_changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void WebRanges::start_workers() {
  started_ = true;
  // Twice as many sets of buffers as workers: a worker ahead of the files
  // goes on while a slower range holds them up.
  const std::size_t turns = std::max<std::size_t>(1, 2 * static_cast<std::size_t>(worker_count_));
  for (std::size_t i = 0; i < turns; ++i) {
    turns_.push_back(std::unique_ptr<Turn>(new Turn(*this)));
    free_.push_back(turns_.back().get());
  }
  try {
    for (int i = 0; i < worker_count_; ++i)
      workers_.push_back(thread_without_signals([this] { work(); }));
  } catch (const std::system_error&) {
    // As many as started do the work.
  }
}

void WebRanges::work() {
  for (;;) {
    Queued next;
    Turn* turn = nullptr;
    {
      // A range is taken with its buffers, in order: the first range not
      // yet in the files always has a worker.
      std::unique_lock lock(mutex_);
      queue_changed_.wait(lock, [this] {
        return (closed_ && queue_.empty()) || (!queue_.empty() && !free_.empty());
      });
      if (queue_.empty()) return;
      next = std::move(queue_.front());
      queue_.pop_front();
      turn = free_.back();
      free_.pop_back();
    }
    queue_changed_.notify_all();
    turn->begin(next.index);
    write_range_(next.range, *turn);
    made(*turn);
  }
}

void WebRanges::made(Turn& turn) {
  // The outputs whose turn the range took while it was made: this thread
  // writes on there.
  for (std::size_t i = 0; i < kOutputs; ++i) {
    if (!turn.taken_[i]) continue;
    turn.write_out(i);
    {
      const std::lock_guard lock(mutex_);
      turn.written_[i] = true;
      ++next_[i];
    }
    write_on(i);
  }
  std::array<bool, kOutputs> due{};
  {
    const std::lock_guard lock(mutex_);
    left_behind_[turn.index_] = &turn;
    for (std::size_t i = 0; i < kOutputs; ++i) {
      if (turn.written_[i] || writing_[i] || next_[i] != turn.index_) continue;
      writing_[i] = true;
      due[i] = true;
    }
  }
  for (std::size_t i = 0; i < kOutputs; ++i) {
    if (due[i]) write_on(i);
  }
  release(turn);
}

void WebRanges::write_on(std::size_t i) {
  for (;;) {
    Turn* turn = nullptr;
    {
      const std::lock_guard lock(mutex_);
      const auto found = left_behind_.find(next_[i]);
      if (found == left_behind_.end()) {
        writing_[i] = false;
        break;
      }
      turn = found->second;
    }
    turn->write_out(i);
    {
      const std::lock_guard lock(mutex_);
      turn->written_[i] = true;
      ++next_[i];
    }
    release(*turn);
  }
  turn_changed_.notify_all();
}

void WebRanges::release(Turn& turn) {
  {
    const std::lock_guard lock(mutex_);
    for (bool written : turn.written_) {
      if (!written) return;
    }
    // Once only: by whoever wrote its last output.
    if (left_behind_.erase(turn.index_) == 0) return;
    free_.push_back(&turn);
  }
  queue_changed_.notify_all();
}

void WebRanges::wait_for_turn(std::size_t i, std::size_t index) {
  std::unique_lock lock(mutex_);
  turn_changed_.wait(lock, [this, i, index] { return next_[i] == index && !writing_[i]; });
  writing_[i] = true;
}

}  // namespace kx::news
