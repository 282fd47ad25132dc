#include "generator/feed_state.h"

#include <gtest/gtest.h>

#include <string>

#include "generator/testing/memory_file_system.h"

namespace kx::news {
namespace {

// A state as this program writes it, as a hand may have edited it, or
// damaged: every well-formed line counts, of a key given twice the first.
TEST(FeedState, ReadsEveryMarkAndFindsEachByItsKey) {
  std::string text = "KX-Feed 1\n";
  for (std::uint64_t i = 1; i <= 5000; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%016llx %016llx %llu\n",
                  static_cast<unsigned long long>(i * 0x9E3779B97F4A7C15),
                  static_cast<unsigned long long>(i), static_cast<unsigned long long>(i * 60));
    text += line;
  }
  text +=
      "00000000000000AB 0000000000000001 5\n"  // upper case
      "ab 2 6\n"                               // the same key, shorter: the first stays
      "cd 3 -7\n"
      "zz00000000000000 0000000000000001 5\n"  // damaged lines
      "00000000000000ef 0000000000000001\n"
      "00000000000000ef 0000000000000001 5x\n"
      "feed 00000000000000ff 42\n";
  testing::MemoryFileSystem files;
  files.add_file("KX-Feed.DAT", text);
  FeedState state;
  ASSERT_FALSE(read_feed_state(files, state));
  EXPECT_TRUE(state.found);
  EXPECT_EQ(state.settings, 0xFFu);
  EXPECT_EQ(state.updated, 42);
  EXPECT_EQ(state.topics.size(), 5002u);
  for (std::uint64_t i = 1; i <= 5000; ++i) {
    const TopicMark* mark = state.find(i * 0x9E3779B97F4A7C15);
    ASSERT_NE(mark, nullptr) << i;
    EXPECT_EQ(mark->digest, i);
    EXPECT_EQ(mark->updated, static_cast<std::int64_t>(i * 60));
  }
  ASSERT_NE(state.find(0xAB), nullptr);
  EXPECT_EQ(state.find(0xAB)->updated, 5);
  ASSERT_NE(state.find(0xCD), nullptr);
  EXPECT_EQ(state.find(0xCD)->updated, -7);
  EXPECT_EQ(state.find(0xEF), nullptr);
}

}  // namespace
}  // namespace kx::news
