/*
 * Checks the date and time readers against tables of accepted, absent and refused texts. Both
 * layers of a result are tested: the outer one tells failure from success, the inner one whether a
 * value was there. The text is streamed into the checks in the loops, so a failed check names its
 * case.
 */
#include "door/drop_file_date.h"

#include <gtest/gtest.h>

namespace kx::door {
namespace {

TEST(ReadDropDate, TakesThePackagesFormsAndTurnsTheCentury) {
  struct Case {
    const char* text;
    int year, month, day;
  };
  // 79 and 80 sit on either side of the century turn, and the last case mixes outer blanks with
  // the '.' separator.
  const Case cases[] = {
      {"02/29/24", 2024, 2, 29},  {"11-22-94", 1994, 11, 22},  {"1/2/03", 2003, 1, 2},
      {"12/31/99", 1999, 12, 31}, {"01/01/00", 2000, 1, 1},    {"12/31/79", 2079, 12, 31},
      {"01/01/80", 1980, 1, 1},   {"02/29/2000", 2000, 2, 29}, {"06-15-1985", 1985, 6, 15},
      {" 03.01.24 ", 2024, 3, 1},
  };
  for (const Case& c : cases) {
    auto date = read_drop_date(c.text);
    ASSERT_TRUE(date) << c.text;
    ASSERT_TRUE(date.value()) << c.text;
    EXPECT_EQ(date.value()->year, c.year) << c.text;
    EXPECT_EQ(date.value()->month, c.month) << c.text;
    EXPECT_EQ(date.value()->day, c.day) << c.text;
  }
}

TEST(ReadDropDate, WordsAndZerosAreNoDateAndJunkFails) {
  for (const char* none : {"", "   ", "Never.", "NEVER", "00/00/00", "00-00-0000"}) {
    auto date = read_drop_date(none);
    ASSERT_TRUE(date) << none;
    EXPECT_FALSE(date.value()) << none;
  }
  // 2156 is a leap year, so its February 29 can only fail on the upper year limit; 1900 is none,
  // so that day does not exist.
  for (const char* bad :
       {"02/29/23", "02/29/1900", "13/01/24", "00/10/24", "01/32/24", "1/2/345", "01/02",
        "01/02/03/04", "01//03", "01/02/24x", "x1/02/24", "123/01/24", "02/29/2156"}) {
    auto date = read_drop_date(bad);
    EXPECT_FALSE(date) << bad;
  }
}

TEST(ReadDropTime, TwentyFourAndTwelveHourTimes) {
  struct Case {
    const char* text;
    int hour, minute, second;
  };
  const Case cases[] = {
      {"18:30", 18, 30, 0},     {"00:01", 0, 1, 0},        {"7:05", 7, 5, 0},
      {"23:59:58", 23, 59, 58}, {"12:00am", 0, 0, 0},      {"12:30 PM", 12, 30, 0},
      {"06:15p", 18, 15, 0},    {" 11:59 pm ", 23, 59, 0},
  };
  for (const Case& c : cases) {
    auto time = read_drop_time(c.text);
    ASSERT_TRUE(time) << c.text;
    ASSERT_TRUE(time.value()) << c.text;
    EXPECT_EQ(time.value()->hour, c.hour) << c.text;
    EXPECT_EQ(time.value()->minute, c.minute) << c.text;
    EXPECT_EQ(time.value()->second, c.second) << c.text;
  }
  EXPECT_FALSE(read_drop_time("  ").value());
  // "0:30am" and "13:00pm" would pass as 24-hour times without their suffix; "12:3" fails because
  // minutes need two digits.
  for (const char* bad : {"24:00", "12:60", "1230", "12:3", "13:00pm", "0:30am", "12:30 xm",
                          "12:30:60", "ab:cd", ":30"}) {
    EXPECT_FALSE(read_drop_time(bad)) << bad;
  }
}

}  // namespace
}  // namespace kx::door
