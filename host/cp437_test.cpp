#include "host/cp437.h"

#include <gtest/gtest.h>

namespace kx::host {
namespace {

TEST(Cp437ToUtf8, ShowsLineDrawingAndUmlautsAndKeepsControlBytes) {
  auto table = Cp437ToUtf8::create();
  ASSERT_TRUE(table) << table.error();
  const Cp437ToUtf8& convert = table.value();
  EXPECT_EQ(convert.convert("\xDA\xC4\xBF"), "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90");
  EXPECT_EQ(convert.convert("f\x81r \xDB\xDF"), "f\xC3\xBCr \xE2\x96\x88\xE2\x96\x80");
  EXPECT_EQ(convert.convert("\x1B[1;37mText\r\n\x01"), "\x1B[1;37mText\r\n\x01");
}

TEST(Utf8ToCp437, ConvertsNamesAndRefusesWhatCp437Lacks) {
  auto name = utf8_to_cp437("J\xC3\xBCrgen M\xC3\xB6ller");
  ASSERT_TRUE(name) << name.error();
  EXPECT_EQ(name.value(), "J\x81rgen M\x94ller");
  EXPECT_FALSE(utf8_to_cp437("Euro \xE2\x82\xAC"));
  // A cut-off sequence is no character either.
  EXPECT_FALSE(utf8_to_cp437("J\xC3"));
}

}  // namespace
}  // namespace kx::host
