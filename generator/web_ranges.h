// Ranges of the news source, each of whole topics, whose web files' texts
// are made on worker threads while the bulletins are written. One reading
// of a range makes its part of every file (the page, the feed and the feed's
// state), held in a set of buffers, and the parts reach each file in the
// order of the source: each file has turns of its own. A worker that is done
// with a range before its turn leaves the set behind and goes on with the
// next range; whichever thread writes a file's part of the range before
// writes this one's as well. A range may depend on what the one before it
// left (the page's colours): it hears when its turn comes, and may then make
// that part again.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "generator/text_sink.h"

namespace kx::news {

class WebRanges {
 public:
  // A range ends at the first topic that starts this many bytes behind its
  // start.
  static constexpr std::uint64_t kRangeSize = 48 * 1024;
  static constexpr std::size_t kOutputs = 3;
  // The texts take some three times the processor time of the bulletins,
  // which are written meanwhile on three threads: the workers take the
  // processors those leave, at least two and at most six.
  static int workers_wanted();

  struct Range {
    std::uint64_t start;
    std::uint64_t end;                // UINT64_MAX: the file's end
    std::vector<std::uint64_t> keys;  // of its topics, in their order, where wanted
  };

  // The buffers of one range, and its way into the files.
  class Turn {
   public:
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    // The text of output i; held until its turn.
    TextSink& out(std::size_t i);
    // Waits until the ranges before this one have their text of output i in
    // its file, if it has not done so; then what output i holds goes on to
    // it. Taken by itself when the part holds more than fits.
    void take(std::size_t i);
    // Called once in output i's turn, before any text of the range reaches
    // its file; perhaps on another thread, once the range is made.
    void when_taken(std::size_t i, std::function<void()> call) { when_taken_[i] = std::move(call); }
    // Called in output i's turn once the range is made, before the rest of
    // its text goes to the file; perhaps on another thread.
    void at_end(std::size_t i, std::function<void()> call) { at_end_[i] = std::move(call); }
    // What output i holds, and is given until restart(i), is lost.
    void drop(std::size_t i);
    void restart(std::size_t i);

   private:
    friend class WebRanges;
    class Held;
    explicit Turn(WebRanges& ranges);
    void begin(std::size_t index);
    // In output i's turn: the calls, then the held text to the file.
    void write_out(std::size_t i);

    WebRanges& ranges_;
    std::array<std::unique_ptr<Held>, kOutputs> held_;
    std::size_t index_ = 0;
    std::array<bool, kOutputs> taken_{};
    std::array<bool, kOutputs> written_{};
    std::array<std::function<void()>, kOutputs> when_taken_;
    std::array<std::function<void()>, kOutputs> at_end_;
  };

  // Makes the web files' texts of a range into the turn's outputs. Called
  // on the workers, at most one range on each at a time.
  using WriteRange = std::function<void(const Range& range, Turn& turn)>;

  // files (an output that is not wanted may be none) must outlive the
  // ranges; held says how much of each output a range holds before it
  // waits for its turn.
  WebRanges(std::array<TextSink*, kOutputs> files, std::array<std::size_t, kOutputs> held,
            WriteRange write_range, int workers = workers_wanted());
  // Finishes.
  ~WebRanges();
  WebRanges(const WebRanges&) = delete;
  WebRanges& operator=(const WebRanges&) = delete;

  // The ranges in the order of the source, from the first byte on.
  void add(Range range);
  // Returns once every range added is in the files.
  void finish();

 private:
  struct Queued {
    std::size_t index;
    Range range;
  };

  void start_workers();
  void work();
  // The range is made: writes what is due, and leaves the rest behind.
  void made(Turn& turn);
  // Writes output i of the ranges left behind, from the next on, while
  // there are; this thread holds output i.
  void write_on(std::size_t i);
  void wait_for_turn(std::size_t i, std::size_t index);
  void release(Turn& turn);

  std::array<TextSink*, kOutputs> files_;
  std::array<std::size_t, kOutputs> held_sizes_;
  WriteRange write_range_;
  const int worker_count_;
  std::size_t next_index_ = 0;
  bool started_ = false;
  bool finished_ = false;
  std::vector<std::thread> workers_;
  std::vector<std::unique_ptr<Turn>> turns_;

  std::mutex mutex_;
  std::condition_variable queue_changed_;
  std::condition_variable turn_changed_;
  std::deque<Queued> queue_;
  bool closed_ = false;
  std::vector<Turn*> free_;
  std::map<std::size_t, Turn*> left_behind_;  // made, by their index
  // For each file: the range whose text goes there next, and whether a
  // thread is writing there.
  std::array<std::size_t, kOutputs> next_{};
  std::array<bool, kOutputs> writing_{};
};

}  // namespace kx::news
