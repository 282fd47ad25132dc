/*
 * Checks both overloads of pack_dos_stamp: the bit layout and the clamping with plain fields, then
 * the step from a moment to local time under a time zone set for the test.
 */
#include "host/dos_time.h"

#include <gtest/gtest.h>

#include "host/test_support.h"

namespace kx::host {
namespace {

using testing::ScopedTimeZone;
using testing::utc_time;

TEST(PackDosStamp, PacksCalendarFields) {
  struct Case {
    int year, month, day, hour, minute, second;
    std::uint16_t time, date;
  };
  const Case cases[] = {
      {1994, 11, 22, 18, 30, 44, 0x93D6, 0x1D76},
      // Odd seconds fall to the two-second unit below.
      {1994, 11, 22, 18, 30, 45, 0x93D6, 0x1D76},
      {1980, 1, 1, 0, 0, 0, 0x0000, 0x0021},
      {2024, 2, 29, 23, 59, 58, 0xBF7D, 0x585D},
      {2107, 12, 31, 23, 59, 58, 0xBF7D, 0xFF9F},
      // Outside the years DOS holds: the nearest stamp, not a wrapped one.
      {1979, 12, 31, 23, 59, 59, 0x0000, 0x0021},
      {1970, 6, 15, 12, 0, 0, 0x0000, 0x0021},
      {2108, 1, 1, 0, 0, 0, 0xBF7D, 0xFF9F},
      {2200, 6, 15, 12, 0, 0, 0xBF7D, 0xFF9F},
  };
  for (const Case& c : cases) {
    const DosStamp stamp = pack_dos_stamp(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(stamp.time, c.time) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(stamp.date, c.date) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(PackDosStamp, UsesLocalTime) {
  const std::time_t noon_utc = utc_time(2024, 3, 1, 12, 0, 0);
  {
    ScopedTimeZone zone("UTC");
    const DosStamp stamp = pack_dos_stamp(noon_utc);
    // Noon is hour 12 with no minutes or seconds, and 2024 is year 44 counted from 1980.
    EXPECT_EQ(stamp.time, 12 << 11);
    EXPECT_EQ(stamp.date, (44 << 9) | (3 << 5) | 1);
  }
  {
    // One hour east of UTC, and the day turns at 23:00 UTC.
    ScopedTimeZone zone("XXX-1");
    // In a POSIX zone string the minus means east of UTC, so noon UTC is 13:00 here, and 23:30 UTC
    // on 1 March is 00:30 on 2 March.
    EXPECT_EQ(pack_dos_stamp(noon_utc).time, 13 << 11);
    EXPECT_EQ(pack_dos_stamp(utc_time(2024, 3, 1, 23, 30, 0)).date, (44 << 9) | (3 << 5) | 2);
  }
}

TEST(PackDosStamp, MomentsFarOutsideTheCalendarTakeTheNearestStamp) {
  ScopedTimeZone zone("UTC");
  EXPECT_EQ(pack_dos_stamp(std::time_t{0}).date, 0x0021);
  // Four quintillion seconds are over a hundred billion years, more than the int year of std::tm
  // can hold, so these two go through the failure branch of localtime_r.
  EXPECT_EQ(pack_dos_stamp(std::time_t{-4'000'000'000'000'000'000}).date, 0x0021);
  EXPECT_EQ(pack_dos_stamp(std::time_t{4'000'000'000'000'000'000}).date, 0xFF9F);
}

}  // namespace
}  // namespace kx::host
