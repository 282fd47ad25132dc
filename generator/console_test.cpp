/*
 * Checks a screen of 80 columns whose cursor counts columns and rows from 1. Each test writes and
 * moves the cursor in turn, then compares the text, single rows and the cursor. Several checks
 * rest on the state left by earlier steps, so the order within a test matters.
 */
#include "generator/console.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::news {
namespace {

TEST(Console, WritesOverwriteAndLineEndsMoveToTheNextRow) {
  Console console;
  console.write_line("first");
  console.write("second");
  console.move_to(3, 1);
  console.write("X");
  EXPECT_EQ(console.text(), "fiXst\nsecond\n");
  EXPECT_EQ(console.cursor_column(), 4);
  EXPECT_EQ(console.cursor_row(), 1);
  console.clear();
  EXPECT_EQ(console.text(), "");
  EXPECT_EQ(console.cursor_row(), 1);
}

TEST(Console, WrapsAtColumn80AndScrollsAtTheBottomRow) {
  Console console(3);
  console.write(std::string(80, 'a') + "b");
  // The 80 "a" fill row 1 and the "b" lands in column 1 of row 2, leaving the cursor in column 2.
  EXPECT_EQ(console.cursor_row(), 2);
  EXPECT_EQ(console.cursor_column(), 2);
  console.line_end();
  console.write("c");
  console.line_end();  // from the bottom row: scrolls
  console.write("d");
  EXPECT_EQ(console.text(), "b\nc\nd\n");
  EXPECT_EQ(console.cursor_row(), 3);
  console.move_to(1, 3);
  console.write(std::string(80, 'e'));  // the last cell of the screen scrolls too
  EXPECT_EQ(console.text(), "c\n" + std::string(80, 'e') + "\n");
}

// Scrolled round more often than the screen has rows, then written at, read
// and cleared.
TEST(Console, ScrollingManyTimesKeepsTheRowsInOrder) {
  Console console(3);
  for (int i = 1; i <= 7; ++i) console.write_line(std::to_string(i));
  // Five scrolls leave 6, 7 and an empty bottom row.
  EXPECT_EQ(console.text(), "6\n7\n");
  console.move_to(80, 1);
  console.write("xy");  // wraps into row 2
  // Unlike text(), row() keeps the full 80 columns, blanks included.
  EXPECT_EQ(console.row(1), "6" + std::string(78, ' ') + "x");
  EXPECT_EQ(console.row(2), "y" + std::string(79, ' '));
  console.move_to(1, 3);
  console.write_line("z");
  // The line end scrolls row 1 away, so "y" moves up.
  EXPECT_EQ(console.text(), "y\nz\n");
  console.clear();
  console.write("w");
  EXPECT_EQ(console.text(), "w\n");
}

TEST(Console, TextEndsAtTheLastRowWithSomethingOnIt) {
  Console console;
  console.move_to(5, 4);
  console.write("x  ");
  console.move_to(1, 10);
  // Neither trailing spaces nor a cursor parked on row 10 add to the text.
  EXPECT_EQ(console.text(), "\n\n\n    x\n");
}

}  // namespace
}  // namespace kx::news
