/*
 * Checks that a number is taken only when the whole text spells it and the type and limit can hold
 * it.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kx {
namespace {

TEST(ParseNumber, TheWholeTextIsTheNumber) {
  struct Case {
    std::string_view text;
    std::optional<unsigned long> number;
  };
  // Blanks, a plus sign and trailing characters are refused; "0x10" fails because base 10 stops at
  // the x.
  const Case cases[] = {
      {"0", 0},
      {"007", 7},
      {"4294967295", 4294967295},
      {"", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"+1", std::nullopt},
      {"-1", std::nullopt},
      {"1x", std::nullopt},
      {"0x10", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_number<unsigned long>(c.text), c.number) << c.text;
  EXPECT_EQ(parse_number<long long>("-12"), -12);
  EXPECT_EQ(parse_number<std::uint64_t>("00ffFF00deadbeef", 16), 0x00ffff00deadbeefu);
  // One above the largest eight-bit value gives nothing instead of wrapping to 0.
  EXPECT_EQ(parse_number<std::uint8_t>("256"), std::nullopt);
}

TEST(ParseNumber, UpToALimit) {
  EXPECT_EQ(parse_number_up_to("9999", 9999), 9999u);
  EXPECT_EQ(parse_number_up_to("10000", 9999), std::nullopt);
  EXPECT_EQ(parse_number_up_to("x", 9999), std::nullopt);
}

}  // namespace
}  // namespace kx
