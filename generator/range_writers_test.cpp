#include "generator/range_writers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "generator/testing/string_sink.h"

namespace kx::news {
namespace {

using testing::StringSink;

constexpr std::uint64_t kTopicEvery = 10 * 1024;

// The text of a range: its bounds, a piece built in place, and filler; for
// every fourth range more than a worker's buffer holds.
std::string text_of(const RangeWriters::Range& range) {
  std::string text = "<" + std::to_string(range.start) + "," + std::to_string(range.end) + ">|";
  const std::size_t size = range.start / kTopicEvery % 4 == 0 ? 300 * 1024 : 9000;
  while (text.size() < size) text.push_back(static_cast<char>('a' + text.size() % 26));
  return text;
}

// Tells a number: a body line for each bit set, a step without one for
// each bit clear, from the lowest.
struct Counted {
  std::uint64_t value = 0;
  std::uint64_t bit = 1;
  void body_lines(std::uint32_t n) {
    for (; n > 0; --n, bit *= 2) value += bit;
  }
  void line_feed() { bit *= 2; }
};

void write_text_of(const RangeWriters::Range& range, TextSink& out) {
  const std::string text = text_of(range);
  std::string_view rest = text;
  const std::size_t bar = rest.find('|');
  out.write(rest.substr(0, bar));
  char* const piece = out.begin_piece();
  piece[0] = '|';
  out.end_piece(piece + 1);
  rest.remove_prefix(bar + 1);
  // Short writes and, for the long texts, one larger than a buffer.
  for (std::size_t n = 1; !rest.empty(); n = n * 7 % 1000 + 1) {
    const std::string_view part = rest.substr(0, rest.size() > 250'000 ? 250'000 : n);
    out.write(part);
    rest.remove_prefix(part.size());
  }
}

// Ranges of 10 KiB each over 1 MB, with a body line and a step without one
// told for each. Some ranges take longer than the next, so that the next is
// done first; yet every range's text reaches the bulletin whole and in
// order, written on the workers (or, without them, on the thread that adds
// them), and what each told reaches that thread in order.
TEST(RangeWriters, EachRangeReachesTheBulletinWholeAndInOrder) {
  std::string expected;
  for (std::uint64_t start = 0; start < 1'000'000; start += kTopicEvery)
    expected += text_of({start, start + kTopicEvery});

  for (int workers : {RangeWriters::kWorkers, 0}) {
    StringSink bulletin;
    std::mutex mutex;
    std::set<std::thread::id> writing_threads;
    std::vector<std::uint64_t> told;
    {
      RangeWriters writers(
          bulletin,
          [&](const RangeWriters::Range& range, TextSink& out, RangeWriters::Written& written) {
            {
              const std::lock_guard lock(mutex);
              writing_threads.insert(std::this_thread::get_id());
            }
            if (range.start / kTopicEvery % 3 == 0)
              std::this_thread::sleep_for(std::chrono::milliseconds(2));
            write_text_of(range, out);
            for (std::uint64_t n = range.start / kTopicEvery; n > 0; n /= 2)
              n % 2 ? written.lines.body_line() : written.lines.line_feed();
          },
          [&](const RangeWriters::Written& written) {
            Counted counted;
            written.lines.tell(counted);
            told.push_back(counted.value);
          },
          workers);
      for (std::uint64_t start = 0; start < 1'000'000; start += kTopicEvery)
        ASSERT_TRUE(writers.add({start, start + kTopicEvery}));
      writers.finish();
    }
    ASSERT_EQ(bulletin.bytes.size(), expected.size()) << workers;
    EXPECT_TRUE(bulletin.bytes == expected) << workers;
    EXPECT_EQ(writing_threads.count(std::this_thread::get_id()), workers == 0 ? 1u : 0u);
    EXPECT_LE(writing_threads.size(), workers == 0 ? 1u : static_cast<std::size_t>(workers));
    ASSERT_EQ(told.size(), 1'000'000 / kTopicEvery + 1);
    for (std::size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i], i) << workers;
  }
}

// A range in which the text ends: those added behind it write nothing and
// tell nothing, and no range is wanted after it.
TEST(RangeWriters, NothingBehindTheRangeWhereTheTextEnds) {
  for (int workers : {RangeWriters::kWorkers, 0}) {
    StringSink bulletin;
    std::size_t told = 0;
    std::size_t added = 0;
    {
      RangeWriters writers(
          bulletin,
          [](const RangeWriters::Range& range, TextSink& out, RangeWriters::Written& written) {
            write_text_of(range, out);
            written.text_ended = range.start == 3 * kTopicEvery;
          },
          [&](const RangeWriters::Written&) { ++told; }, workers);
      for (std::uint64_t start = 0; start < 100 * kTopicEvery; start += kTopicEvery) {
        if (!writers.add({start, start + kTopicEvery})) break;
        ++added;
      }
      writers.finish();
    }
    std::string expected;
    for (std::uint64_t start = 0; start <= 3 * kTopicEvery; start += kTopicEvery)
      expected += text_of({start, start + kTopicEvery});
    EXPECT_TRUE(bulletin.bytes == expected) << workers;
    EXPECT_EQ(told, 4u) << workers;
    EXPECT_LT(added, 100u) << workers;
  }
}

// The first range takes long while many workers start one after another
// and end small ranges before its turn, each leaving its text in a buffer:
// a worker that starts last still has a buffer of its own. (Each worker
// once took one from those left free as it started, and found none once the
// first ones had taken them all: the late worker wrote through a pointer
// read from before the list.)
TEST(RangeWriters, AWorkerStartingLateStillHasItsBuffer) {
  constexpr int kManyWorkers = 8;
  constexpr std::uint64_t kRanges = 64;
  std::string expected;
  for (std::uint64_t start = 0; start < kRanges; ++start) expected += std::to_string(start) + ";";

  for (int round = 0; round < 20; ++round) {
    StringSink bulletin;
    std::mutex mutex;
    std::condition_variable others_done;
    int done = 0;
    {
      RangeWriters writers(
          bulletin,
          [&](const RangeWriters::Range& range, TextSink& out, RangeWriters::Written&) {
            if (range.start == 0) {
              // Until every other worker has ended a range, or a while.
              std::unique_lock lock(mutex);
              others_done.wait_for(lock, std::chrono::milliseconds(200),
                                   [&] { return done >= kManyWorkers - 1; });
            }
            out.write(std::to_string(range.start) + ";");
            const std::lock_guard lock(mutex);
            ++done;
            others_done.notify_all();
          },
          [](const RangeWriters::Written&) {}, kManyWorkers);
      for (std::uint64_t start = 0; start < kRanges; ++start)
        ASSERT_TRUE(writers.add({start, start + 1}));
      writers.finish();
    }
    ASSERT_TRUE(bulletin.bytes == expected) << "round " << round;
  }
}

}  // namespace
}  // namespace kx::news
