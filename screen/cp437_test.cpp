/*
 * Checks the conversion both ways: known characters against their UTF-8 bytes written out, then
 * random texts on every vector path, where the block-wise result must equal the bytes converted
 * one at a time. The way back is tested with a name that fits and with texts that must be refused.
 */
#include "screen/cp437.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testing/vector_paths.h"

namespace kx::screen {
namespace {

TEST(Cp437ToUtf8, ShowsLineDrawingAndUmlautsAndKeepsControlBytes) {
  auto table = Cp437ToUtf8::create();
  ASSERT_TRUE(table) << table.error();
  const Cp437ToUtf8& convert = table.value();
  // One byte becomes three here, the longest form the table holds.
  EXPECT_EQ(convert.convert("\xDA\xC4\xBF"), "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90");
  EXPECT_EQ(convert.convert("f\x81r \xDB\xDF"), "f\xC3\xBCr \xE2\x96\x88\xE2\x96\x80");
  // 0x01 has to stay a control byte and not turn into the symbol that code page 437 draws for it.
  EXPECT_EQ(convert.convert("\x1B[1;37mText\r\n\x01"), "\x1B[1;37mText\r\n\x01");
}

TEST(Cp437ToUtf8, OnlyAUtf8CallerGetsATable) {
  int cannot = 0;
  const auto count = [&cannot](const Failure&) { ++cannot; };
  EXPECT_FALSE(converter_for_caller(false, count));
  // A working iconv is needed here; the count shows that no failure was reported.
  const auto table = converter_for_caller(true, count);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->convert("\xC4"), "\xE2\x94\x80");
  EXPECT_EQ(cannot, 0);
}

class Cp437ToUtf8Texts : public kx::testing::OnEveryVectorPath {};
KX_ON_EVERY_VECTOR_PATH(Cp437ToUtf8Texts);

// Texts of every length with bytes from 0x80 up now and then, in runs, or
// everywhere: the same as each byte converted alone.
TEST_P(Cp437ToUtf8Texts, ConvertEveryByteAsAlone) {
  auto table = Cp437ToUtf8::create();
  ASSERT_TRUE(table) << table.error();
  const Cp437ToUtf8& convert = table.value();
  std::mt19937 random(1994);
  for (int i = 0; i < 2000; ++i) {
    std::string text(random() % 200, ' ');
    // The share of high bytes in percent. 0 keeps to the block copy, 3 breaks it now and then, and
    // 100 sends each byte through the table.
    const unsigned high_share = std::vector<unsigned>{0, 3, 50, 100}[i % 4];
    for (char& c : text)
      c = static_cast<char>(random() % 100 < high_share ? 0x80 + random() % 128 : random() % 128);
    std::string alone;
    // Single bytes have no neighbours, so an error in the step from a block to a table entry shows
    // up as a difference.
    for (char c : text) alone += convert.convert(std::string(1, c));
    ASSERT_EQ(convert.convert(text), alone) << "text " << i;
  }
}

TEST(Utf8ToCp437, ConvertsNamesAndRefusesWhatCp437Lacks) {
  auto name = utf8_to_cp437("J\xC3\xBCrgen M\xC3\xB6ller");
  ASSERT_TRUE(name) << name.error();
  EXPECT_EQ(name.value(), "J\x81rgen M\x94ller");
  // The euro sign is valid UTF-8 but has no place in the code page, so the whole text fails.
  EXPECT_FALSE(utf8_to_cp437("Euro \xE2\x82\xAC"));
  // A cut-off sequence is no character either.
  EXPECT_FALSE(utf8_to_cp437("J\xC3"));
}

}  // namespace
}  // namespace kx::screen
