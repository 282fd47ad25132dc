/*
 * Pins the bulletins' fixed parts byte by byte, in German and in English. The tests call only the
 * builders and join the pieces themselves, so no file is written. Expected widths and line ends
 * are spelled out here and not taken from the shared constants, so a change to one of those shows
 * as a failure.
 */
#include "generator/bulletin_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "language/catalogue_folders.h"

namespace kx::news {
namespace {

const BulletinTexts kGerman;
// 18 + 37 + 18 = 73 characters, the width of the rule.
const std::string kCredit =
    std::string(18, ' ') + "KX-NEWS version 1.50 - News-Generator" + std::string(18, ' ');

std::string bytes_of(const std::vector<LayoutPiece>& pieces) {
  std::string bytes;
  for (const LayoutPiece& piece : pieces) bytes += piece.text + (piece.line_end ? "\r\n" : "");
  return bytes;
}

std::size_t visible_columns(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1B') {
      // The loop's own step then passes the final byte, so a whole sequence adds no column.
      i = text.find_first_of("ABCDHJKmsu", i);  // the sequence's final byte
      continue;
    }
    ++columns;
  }
  return columns;
}

TEST(BulletinLayout, AsciiBytes) {
  std::string rule(73, '\xC4');
  EXPECT_EQ(bytes_of(bulletin_preamble(BulletinMode::Ascii)), "\x02\x0C\r\n");
  // The prompt's literal is split behind \x81 because the "c" that follows is a hex digit and
  // would be read into the escape.
  EXPECT_EQ(bytes_of(bulletin_footer(BulletinMode::Ascii, kGerman)),
            " \r\n \xDA" + rule + "\xBF\r\n \xB3" + kCredit + "\xB3\r\n \xC0" + rule +
                "\xD9\r\n              [ENTER] dr\x81"
                "cken zum weitermachen\x01\r\n");
}

TEST(BulletinLayout, AnsiBytes) {
  std::string rule(73, '\xC4');
  EXPECT_EQ(bytes_of(bulletin_preamble(BulletinMode::Ansi)), "\x1B[40m\x1B[2J");
  EXPECT_EQ(bytes_of(bulletin_footer(BulletinMode::Ansi, kGerman)),
            "\x1B[255D\x1B[40m\r\n \x1B[0;1;34m\xDA" + rule + "\xBF\r\n \xB3\x1B[0;36m" + kCredit +
                "\x1B[1;34m\xB3\r\n \xC0" + rule +
                "\xD9\r\n              Press [ENTER] to continue\x01\r\n");
}

TEST(BulletinLayout, FooterBoxRowsAre76ColumnsAndOnlyTheBottomBorderIsShared) {
  auto ascii = bulletin_footer(BulletinMode::Ascii, kGerman);
  auto ansi = bulletin_footer(BulletinMode::Ansi, kGerman);
  // Ends the test on a wrong count, before the rows are indexed.
  ASSERT_EQ(ascii.size(), 5u);
  ASSERT_EQ(ansi.size(), 5u);
  for (std::size_t row = 1; row <= 3; ++row) {
    EXPECT_EQ(visible_columns(ascii[row].text), 76u) << row;
    EXPECT_EQ(visible_columns(ansi[row].text), 76u) << row;
  }
  // Rows 1 and 2 differ by their colour codes, row 4 by the German and English prompts.
  for (std::size_t row = 0; row < 5; ++row) EXPECT_EQ(ascii[row].text == ansi[row].text, row == 3);
}

// SPRACHE=EN: both prompts English, the credit's tail too, the box as wide.
TEST(BulletinLayout, EnglishFooter) {
  const auto english = language::load_language("en", language::program_catalogue_folders());
  ASSERT_EQ(english.problem, "");
  const BulletinTexts texts(english.language);
  const auto ascii = bulletin_footer(BulletinMode::Ascii, texts);
  const auto ansi = bulletin_footer(BulletinMode::Ansi, texts);
  // The English tail has 14 characters like the German one, so the padding stays 18.
  EXPECT_EQ(ascii[2].text, " \xB3" + std::string(18, ' ') +
                               "KX-NEWS version 1.50 - news generator" + std::string(18, ' ') +
                               "\xB3");
  EXPECT_EQ(ascii[4].text, std::string(14, ' ') + "Press [ENTER] to continue\x01");
  EXPECT_EQ(ansi[4].text, ascii[4].text);
  for (std::size_t row = 1; row <= 3; ++row) EXPECT_EQ(visible_columns(ascii[row].text), 76u);
}

TEST(BulletinLayout, AFileWithoutTopicsIs290Or321Bytes) {
  // Preamble 4, blank row 3, three box rows of 76 + 2 each, prompt row 14 + 32 + 1 + 2: 4 + 3 +
  // 234 + 49 = 290.
  EXPECT_EQ(bytes_of(bulletin_preamble(BulletinMode::Ascii)).size() +
                bytes_of(bulletin_footer(BulletinMode::Ascii, kGerman)).size(),
            290u);
  // Preamble 9, first row 13, box rows 87, 92 and 78 with their colour codes, prompt row 42: 321.
  EXPECT_EQ(bytes_of(bulletin_preamble(BulletinMode::Ansi)).size() +
                bytes_of(bulletin_footer(BulletinMode::Ansi, kGerman)).size(),
            321u);
}

}  // namespace
}  // namespace kx::news
