/*
 * Checks where bounded text cuts what it is given on construction, append, push_back and insert,
 * and how erase treats ranges beyond the end.
 */
#include "generator/bounded_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::news {
namespace {

TEST(BoundedText, KeepsTheFirstCharactersOfWhatDoesNotFit) {
  BoundedText<5> text{"abcdefg"};
  EXPECT_EQ(text.view(), "abcde");
  text.truncate(2);
  // "ab" leaves room for three of the four characters.
  text.append("XYZW");
  EXPECT_EQ(text.view(), "abXYZ");
  text.push_back('!');
  EXPECT_EQ(text.view(), "abXYZ");
}

TEST(BoundedText, InsertDropsWhatFallsOffTheEnd) {
  struct Case {
    std::string_view start;
    std::size_t pos;
    std::string_view insert;
    std::string_view expected;
  } cases[] = {
      {"abc", 1, "XY", "aXYbc"},
      {"abcde", 2, "XY", "abXYc"},
      {"abcde", 0, "1234567", "12345"},
      {"ab", 2, "XYZW", "abXYZ"},
      {"", 0, "", ""},
  };
  for (const Case& c : cases) {
    BoundedText<5> text{c.start};
    text.insert(c.pos, c.insert);
    EXPECT_EQ(text.view(), c.expected) << c.start << " + " << c.insert << " at " << c.pos;
  }
}

TEST(BoundedText, EraseStaysInside) {
  BoundedText<8> text{"abcdef"};
  text.erase(1, 2);
  EXPECT_EQ(text.view(), "adef");
  // Only "f" stands from position 3 on, so the count of 10 is cut to 1.
  text.erase(3, 10);
  EXPECT_EQ(text.view(), "ade");
  // Position 7 lies past the three characters left, so nothing changes.
  text.erase(7, 1);
  EXPECT_EQ(text.view(), "ade");
}

}  // namespace
}  // namespace kx::news
