#include "screen/page_cursor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kx::screen {
namespace {

// Lines "L1" to "L<count>", each ending in CR LF.
std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "L" + std::to_string(i) + "\r\n";
  return text;
}

struct Followed {
  int rows;
  int column;
  // How many bytes it took to fill the page; all of them when none did.
  std::size_t until_full;
};

Followed follow_bytes(std::string_view text, int page_length) {
  PageCursor cursor(page_length);
  std::size_t i = 0;
  while (i < text.size() && !cursor.follow(text[i])) ++i;
  return {cursor.rows(), cursor.column(), std::min(i + 1, text.size())};
}

Followed follow_run(std::string_view text, int page_length) {
  PageCursor cursor(page_length);
  const std::size_t until_full = cursor.follow_run(text);
  return {cursor.rows(), cursor.column(), until_full};
}

TEST(PageCursor, FollowsTheCursorAndFillsThePage) {
  const std::string x80(80, 'x');
  struct Case {
    const char* what;
    std::string text;
    int page_length;
    int rows;
    int column;
    std::size_t until_full;
  };
  const Case cases[] = {
      {"printable bytes take a column each", "Text \xC4\xB3\x81", 0, 0, 8, 8},
      {"80 columns fit in a row", x80, 0, 0, 80, 80},
      {"the 81st opens a new row", x80 + "yz", 0, 1, 2, 82},
      {"CR LF after 80 columns is one row", x80 + "\r\n", 0, 1, 0, 82},
      {"LF keeps the column", "abc\n", 0, 1, 3, 4},
      {"BS goes back, not past the first column", "ab\b\b\bc", 0, 0, 1, 6},
      {"escape sequences take no room", "\x1B[1;37mab\x1B[2J", 0, 0, 2, 13},
      {"ESC and one byte",
       "\x1B"
       "xab",
       0, 0, 2, 4},
      {"nor do other control bytes", "\x7F\x05\x01\tab", 0, 0, 2, 6},
      {"the last row is the prompt's", numbered_lines(6), 5, 4, 0, 16},
      {"so is it on a long page", numbered_lines(30), 25, 24, 0, 111},
      {"a wrapped row counts", x80 + "x\r\nL2\r\nL3\r\n", 4, 3, 0, 87},
      {"the byte that wraps fills the page", x80 + x80 + "xy", 3, 2, 1, 161},
      {"an LF inside a sequence", "\x1B[\n1\r\nL2\r\n", 3, 1, 0, 10},
      {"no pages", numbered_lines(100), 0, 100, 0, 492},
      {"nor with one row", numbered_lines(3), 1, 3, 0, 12},
  };
  for (const Case& c : cases) {
    for (const Followed& followed :
         {follow_bytes(c.text, c.page_length), follow_run(c.text, c.page_length)}) {
      EXPECT_EQ(followed.rows, c.rows) << c.what;
      EXPECT_EQ(followed.column, c.column) << c.what;
      EXPECT_EQ(followed.until_full, c.until_full) << c.what;
    }
  }
}

TEST(PageCursor, ANewPageCountsAfreshAndGoingOnDoesNot) {
  PageCursor cursor(5);
  const std::string four = numbered_lines(4);
  EXPECT_EQ(cursor.follow_run(four + "L5"), four.size());
  EXPECT_TRUE(cursor.full());
  cursor.go_on();
  EXPECT_FALSE(cursor.full());
  EXPECT_TRUE(cursor.follow('\n'));
  EXPECT_EQ(cursor.rows(), 5);
  cursor.new_page();
  EXPECT_FALSE(cursor.full());
  EXPECT_EQ(cursor.follow_run(numbered_lines(3)), 12u);
  EXPECT_FALSE(cursor.full());
  cursor.follow_run("abc");
  cursor.carriage_return();
  EXPECT_EQ(cursor.column(), 0);
  EXPECT_EQ(cursor.rows(), 3);
}

// Runs of every kind, cut anywhere (inside sequences too), on short, long
// and no pages: the run steps end where the byte steps fill the page, and
// leave the cursor where they leave it.
TEST(PageCursor, RunsFollowAsTheBytesDo) {
  std::mt19937 random(1994);
  const std::vector<std::string> words = {
      "\x1B[2J", "\x1B[1;37m", "\x1B[",    "[2J",  "\x1B",
      "2J",      "Text ",      "\xC4\xB3", "\r\n", "\r",
      "\b",      "\x7F",       "\n",       "\x05", std::string(50, 'w')};
  for (int i = 0; i < 300; ++i) {
    std::string text;
    while (text.size() < 2000) text += words[random() % words.size()];
    const int page_length = i % 3 == 0 ? 0 : i % 3 == 1 ? 5 : 24;
    PageCursor bytes(page_length);
    PageCursor runs(page_length);
    for (std::size_t at = 0; at < text.size();) {
      const std::string_view piece =
          std::string_view(text).substr(at, std::size_t{1} + random() % 200);
      const std::size_t followed = runs.follow_run(piece);
      std::size_t by_bytes = 0;
      while (by_bytes < piece.size() && !bytes.follow(piece[by_bytes])) ++by_bytes;
      by_bytes = std::min(by_bytes + 1, piece.size());
      ASSERT_EQ(followed, by_bytes) << "text " << i << " at " << at;
      ASSERT_EQ(runs.rows(), bytes.rows()) << "text " << i << " at " << at;
      ASSERT_EQ(runs.column(), bytes.column()) << "text " << i << " at " << at;
      ASSERT_EQ(runs.full(), bytes.full()) << "text " << i << " at " << at;
      // The caller sees the page now and then, or lets it run on.
      if (runs.full()) {
        if (random() % 2 == 0) {
          runs.new_page();
          bytes.new_page();
        } else {
          runs.go_on();
          bytes.go_on();
        }
      }
      at += followed;
    }
  }
}

}  // namespace
}  // namespace kx::screen
