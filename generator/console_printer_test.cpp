/*
 * Reads back through a pipe the exact bytes that the printers send, with intervals chosen so that
 * the clock can't decide the outcome: an hour never passes during the test, and zero has always
 * passed.
 */
#include "generator/console_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "testing/pipe.h"

namespace kx::news {
namespace {

using kx::testing::Pipe;

TEST(TerminalPrinter, CoalescesRepaintsAndDrawsTheFinalScreen) {
  Pipe pipe(O_NONBLOCK);
  TerminalPrinter printer(pipe.write_end(), 25, std::chrono::hours(1));
  Console console(25, &printer);
  console.clear();
  for (int i = 0; i < 10000; ++i) {
    console.move_to(1, 6);
    console.write("Zeile " + std::to_string(i));
    console.line_end();
  }
  EXPECT_EQ(pipe.drain(), "") << "nothing painted before the interval has passed";
  ASSERT_EQ(printer.finish(console), 0);
  // Of 10000 texts only the last is sent. The other rows equal the blank copy and are skipped, and
  // line_end left the cursor in row 7.
  EXPECT_EQ(pipe.drain(), "\x1B[H\x1B[2J\x1B[6;1HZeile 9999\x1B[K\x1B[7;1H");
  console.move_to(1, 1);
  console.write(std::string(80, 'x'));
  ASSERT_EQ(printer.finish(console), 0);
  // Only the changed row; a full row is not erased behind its last column.
  EXPECT_EQ(pipe.drain(), "\x1B[1;1H" + std::string(80, 'x') + "\x1B[2;1H");
}

TEST(TerminalPrinter, RepaintsWhileTheRunGoesOn) {
  Pipe pipe(O_NONBLOCK);
  TerminalPrinter printer(pipe.write_end(), 25, std::chrono::milliseconds(0));
  Console console(25, &printer);
  for (int i = 0; i < 64; ++i) console.write("a");
  EXPECT_NE(pipe.drain(), "");
}

TEST(PlainPrinter, WritesTheFinalScreenOrSaysWhyNot) {
  Console console;
  console.write_line("KX-NEWS version 1.50");
  console.move_to(3, 4);
  console.write("x");
  Pipe pipe(O_NONBLOCK);
  PlainPrinter printer(pipe.write_end());
  ASSERT_EQ(printer.finish(console), 0);
  // Rows 2 and 3 come out as empty lines, and the two blanks before the x are kept.
  EXPECT_EQ(pipe.drain(), "KX-NEWS version 1.50\n\n\n  x\n");
  // Every write to /dev/full fails with ENOSPC, which finish returns as 101.
  int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(PlainPrinter(full).finish(console), 101);
  ::close(full);
}

}  // namespace
}  // namespace kx::news
