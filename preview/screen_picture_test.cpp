#include "preview/screen_picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "preview/testing/png_pixels.h"

namespace kx::preview {
namespace {

using testing::decode_png;
using testing::describe;
using testing::Pixels;
using testing::Rgb;

Pixels drawn(std::string_view bytes, std::size_t rows = 0) {
  auto picture = draw_screen(bytes, rows);
  EXPECT_TRUE(picture) << picture.error();
  if (!picture) return {};
  auto pixels = decode_png(picture.value().png);
  EXPECT_TRUE(pixels);
  if (!pixels) return {};
  EXPECT_EQ(picture.value().width, pixels->width);
  EXPECT_EQ(picture.value().height, pixels->height);
  return *pixels;
}

// A small box in the colours of a bulletin's header: frame in bright blue,
// a word in bright red, on black.
const std::string kBox =
    "\x1B[40m\x1B[1;34m\xDA\xC4\xC4\xC4\xC4\xBF\r\n"
    "\xB3\x1B[1;31mHEIS\x1B[1;34m\xB3\r\n"
    "\xC0\xC4\xC4\xC4\xC4\xD9\x1B[0m\r\n";

TEST(DrawScreen, EightyColumnsOfNineByRowsOfSixteenInThePcColours) {
  Pixels pixels = drawn(kBox);
  EXPECT_EQ(pixels.width, kColumns * kCellWidth);
  EXPECT_EQ(pixels.height, 3 * kCellHeight);
  struct Cell {
    int column, row;
    Rgb colour;
    int at_least;
  } cells[] = {
      {0, 0, testing::kBrightBlue, 10},  // the frame's corner
      {5, 2, testing::kBrightBlue, 10},
      {1, 1, testing::kBrightRed, 10},  // the word
      {4, 1, testing::kBrightRed, 10},
  };
  for (const Cell& cell : cells) {
    const int count = pixels.count_in_cell(cell.column, cell.row, cell.colour, kCellWidth);
    EXPECT_GE(count, cell.at_least) << cell.column << "," << cell.row;
    // Nothing but that colour and the black background.
    const int black = pixels.count_in_cell(cell.column, cell.row, testing::kBlack, kCellWidth);
    EXPECT_EQ(count + black, kCellWidth * kCellHeight) << cell.column << "," << cell.row;
  }
  for (int column : {6, 40, 79})
    EXPECT_EQ(pixels.count_in_cell(column, 1, testing::kBlack, kCellWidth),
              kCellWidth * kCellHeight)
        << column;
  // The frame's horizontal line runs through the ninth pixel of its cells.
  EXPECT_EQ(pixels.at(2 * kCellWidth - 1, 7), testing::kBrightBlue);
}

TEST(DrawScreen, ACarriageReturnGoesBackToTheFirstColumnAsOnATerminal) {
  Pixels overwritten = drawn("abc\rX\r\nnext");
  Pixels direct = drawn("Xbc\r\nnext");
  EXPECT_EQ(overwritten.rgb, direct.rgb);
  // CR LF is one line end.
  EXPECT_EQ(drawn("a\r\nb\r\nc").height, 3 * kCellHeight);
}

TEST(DrawScreen, AScreenOfFixedHeightShowsItsLastRowsOrBlackBelow) {
  Pixels short_text = drawn(kBox, kScreenRows);
  EXPECT_EQ(short_text.height, static_cast<int>(kScreenRows) * kCellHeight);
  EXPECT_GE(short_text.count_in_cell(0, 0, testing::kBrightBlue, kCellWidth), 10);
  for (int row = 3; row < static_cast<int>(kScreenRows); ++row)
    EXPECT_EQ(short_text.count_in_cell(0, row, testing::kBlack, kCellWidth),
              kCellWidth * kCellHeight);

  // Thirty lines: the first six have scrolled away, with the row that the
  // cursor stands on below the last line.
  std::string long_text = "\x1B[1;34mblue first line\r\n\x1B[0m";
  for (int i = 1; i < 29; ++i) long_text += "line " + std::to_string(i) + "\r\n";
  long_text += "\x1B[1;31mred last line\r\n";
  Pixels scrolled = drawn(long_text, kScreenRows);
  EXPECT_EQ(scrolled.height, static_cast<int>(kScreenRows) * kCellHeight);
  EXPECT_GE(scrolled.count_in_cell(0, 23, testing::kBrightRed, kCellWidth), 10);
  EXPECT_EQ(scrolled.count_in_cell(0, 24, testing::kBlack, kCellWidth), kCellWidth * kCellHeight);
  for (int row = 0; row < static_cast<int>(kScreenRows); ++row)
    EXPECT_EQ(scrolled.count_in_cell(0, row, testing::kBrightBlue, kCellWidth), 0) << row;
  EXPECT_GE(scrolled.count_in_cell(0, 0, testing::kGrey, kCellWidth), 10)
      << describe(scrolled.at(2, 8));

  // An empty screen is a black screen.
  Pixels blank = drawn("", kScreenRows);
  EXPECT_EQ(blank.height, static_cast<int>(kScreenRows) * kCellHeight);
  EXPECT_EQ(blank.rgb, std::vector<Rgb>(blank.rgb.size(), testing::kBlack));
}

TEST(DrawScreen, RefusesWhatLibansiloveCannotDrawAndWhatWouldBeTooTall) {
  auto empty = draw_screen("", 0);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "libansilove refused to draw it: File format error.");

  struct Case {
    std::string bytes;
  } too_tall[] = {
      {std::string(kMostRows, '\n') + "x"},
      {"\x1B[9999B\x1B[9999B\x1B[9999Bx"},
      {"\x1B[99999;1Hx"},
      {std::string(80 * kMostRows + 1, 'x')},
  };
  for (const Case& c : too_tall) {
    const auto start = std::chrono::steady_clock::now();
    auto picture = draw_screen(c.bytes, 0);
    ASSERT_FALSE(picture);
    EXPECT_EQ(picture.error(), "too long to draw: more than 5000 rows");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
  // Up to the limit it draws; a clear starts the count again.
  auto tallest = draw_screen(std::string(kMostRows - 1, '\n') + "x", 0);
  ASSERT_TRUE(tallest) << tallest.error();
  EXPECT_EQ(tallest.value().height, static_cast<int>(kMostRows) * kCellHeight);
  EXPECT_EQ(drawn("\x1B[9999Bx\x1B[2Jy").height, kCellHeight);
}

}  // namespace
}  // namespace kx::preview
