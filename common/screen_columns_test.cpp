#include "common/screen_columns.h"

#include <gtest/gtest.h>

namespace kx::screen_width {
namespace {

TEST(ScreenColumns, EscapeSequencesTakeNoneTabsRunToTheirStop) {
  struct Case {
    std::string_view text;
    std::size_t columns;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\x81\xC4\xDA", 3},  // code page 437 takes a column a byte
      {"\x1B[1;33mTitel\x1B[0m", 5},
      {"\x1B[s\x1B[u", 0},
      {"\x1B"
       "7x",
       1},              // ESC and one byte
      {"\x1B[1;3", 0},  // cut off: the rest is the sequence's
      {"\tx", 9},
      {"abcdefgh\tx", 17},
      {"abcdefg\tx", 9},
      {"ab\bc", 2},
      {"abc\rx", 3},  // the widest counts
      {"a\x01\x7F"
       "b",
       2},
      {"\x1B[1;31mrot\x1B[0;37m, wei\xE1", 9},
  };
  for (const Case& c : cases) EXPECT_EQ(columns_of(c.text), c.columns) << c.text;
}

TEST(ScreenColumns, ATabStopsAtTheLastColumn) {
  const std::string line(78, 'x');
  EXPECT_EQ(columns_of(line + "\t"), kColumns);
  EXPECT_EQ(columns_of(line + "\t\t"), kColumns);
}

}  // namespace
}  // namespace kx::screen_width
