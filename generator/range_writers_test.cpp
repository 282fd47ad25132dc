#include "generator/range_writers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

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

// Topics start every 10 KiB of a 1 MB source: each range ends at the first
// topic 48 KiB or more behind its start, the last at the file's end. Some
// ranges take longer than the next, so that the next is done first; yet
// every range's text reaches the bulletin whole and in order, written on the
// workers (or, without them, on the thread that reads).
TEST(RangeWriters, EachRangeReachesTheBulletinWholeAndInOrder) {
  std::string expected;
  std::uint64_t start = 0;
  for (std::uint64_t offset = 0; offset < 1'000'000; offset += kTopicEvery) {
    if (offset - start < RangeWriters::kRangeSize) continue;
    expected += text_of({start, offset});
    start = offset;
  }
  expected += text_of({start, UINT64_MAX});

  for (int workers : {RangeWriters::kWorkers, 0}) {
    StringSink bulletin;
    std::mutex mutex;
    std::set<std::thread::id> writing_threads;
    {
      RangeWriters writers(
          bulletin,
          [&](const RangeWriters::Range& range, TextSink& out) {
            {
              const std::lock_guard lock(mutex);
              writing_threads.insert(std::this_thread::get_id());
            }
            if (range.start / kTopicEvery % 3 == 0)
              std::this_thread::sleep_for(std::chrono::milliseconds(2));
            write_text_of(range, out);
          },
          workers);
      for (std::uint64_t offset = 0; offset < 1'000'000; offset += kTopicEvery)
        writers.topic_at(offset);
      writers.finish();
    }
    ASSERT_EQ(bulletin.bytes.size(), expected.size()) << workers;
    EXPECT_TRUE(bulletin.bytes == expected) << workers;
    EXPECT_EQ(writing_threads.count(std::this_thread::get_id()), workers == 0 ? 1u : 0u);
    EXPECT_LE(writing_threads.size(), workers == 0 ? 1u : static_cast<std::size_t>(workers));
  }
}

// A source of one range: written when the writers finish, to the file's end.
TEST(RangeWriters, ASmallSourceIsOneRange) {
  StringSink bulletin;
  RangeWriters writers(bulletin, write_text_of);
  writers.topic_at(0);
  writers.topic_at(100);
  writers.finish();
  EXPECT_EQ(bulletin.bytes, text_of({0, UINT64_MAX}));
}

}  // namespace
}  // namespace kx::news
