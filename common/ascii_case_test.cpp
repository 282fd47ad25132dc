/*
 * Pins the ASCII case helpers at the edges of their letter ranges and on bytes above 0x7F.
 */
#include "common/ascii_case.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(AsciiCase, ChangesOnlyAsciiLetters) {
  // The bytes around both ranges of letters, and CP437's umlauts.
  const std::string_view text = "@AZ[`az{09 \x84\x8E\x81\x9A\xFF";
  EXPECT_EQ(ascii_uppercase(text), "@AZ[`AZ{09 \x84\x8E\x81\x9A\xFF");
  EXPECT_EQ(ascii_lowercase(text), "@az[`az{09 \x84\x8E\x81\x9A\xFF");
  EXPECT_EQ(ascii_upper('j'), 'J');
  EXPECT_EQ(ascii_lower('Y'), 'y');
}

TEST(AsciiCase, EqualIgnoringCase) {
  EXPECT_TRUE(equal_ignoring_case("News.ANS", "nEWS.ans"));
  EXPECT_TRUE(equal_ignoring_case("", ""));
  EXPECT_FALSE(equal_ignoring_case("News", "New"));
  // These two bytes, 0x40 and 0x60, lie 0x20 apart like the two cases of a letter, so folding by
  // that bit alone would match them.
  EXPECT_FALSE(equal_ignoring_case("@", "`"));
  EXPECT_FALSE(equal_ignoring_case("\x84", "\x8E"));
}

}  // namespace
}  // namespace kx
