/*
 * Checks the conversions between moments, packed DOS time and date words, and host stamps made of
 * single bytes. Packing is tested from calendar fields and from a time_t, against literal words,
 * so that an error shared by packing and unpacking still shows. Tests that start from a time_t pin
 * the zone with ScopedTimeZone first, because the result is local time.
 */
#include "pex/dos_stamp.h"

#include <gtest/gtest.h>

#include "testing/files.h"

namespace kx::pex {
namespace {

using kx::testing::ScopedTimeZone;
using kx::testing::utc_time;

TEST(PackDosStamp, PacksCalendarFieldsAndUnpacksThemAgain) {
  struct Case {
    int year, month, day, hour, minute, second;
    std::uint16_t time, date;
    HostStamp unpacked;
  };
  // DosStamp is written time first, HostStamp date first. 0x93D6 holds 18, 30 and 22, and 22
  // two-second units are 44 seconds; 0x1D76 holds 14, 11 and 22, with 1980 + 14 = 1994. HostStamp
  // counts the same year from 1900, hence 94.
  const Case cases[] = {
      {1994, 11, 22, 18, 30, 44, 0x93D6, 0x1D76, {{22, 11, 94}, {18, 30, 44}}},
      // Odd seconds fall to the two-second unit below.
      {1994, 11, 22, 18, 30, 45, 0x93D6, 0x1D76, {{22, 11, 94}, {18, 30, 44}}},
      {1980, 1, 1, 0, 0, 0, 0x0000, 0x0021, {{1, 1, 80}, {0, 0, 0}}},
      {1999, 12, 31, 23, 59, 58, 0xBF7D, 0x279F, {{31, 12, 99}, {23, 59, 58}}},
      {2000, 1, 1, 0, 0, 0, 0x0000, 0x2821, {{1, 1, 100}, {0, 0, 0}}},
      {2024, 2, 29, 23, 59, 58, 0xBF7D, 0x585D, {{29, 2, 124}, {23, 59, 58}}},
      {2107, 12, 31, 23, 59, 58, 0xBF7D, 0xFF9F, {{31, 12, 207}, {23, 59, 58}}},
      // Outside the years DOS holds: the nearest stamp, not a wrapped one.
      {1979, 12, 31, 23, 59, 59, 0x0000, 0x0021, {{1, 1, 80}, {0, 0, 0}}},
      {1970, 6, 15, 12, 0, 0, 0x0000, 0x0021, {{1, 1, 80}, {0, 0, 0}}},
      {2108, 1, 1, 0, 0, 0, 0xBF7D, 0xFF9F, {{31, 12, 207}, {23, 59, 58}}},
      {2200, 6, 15, 12, 0, 0, 0xBF7D, 0xFF9F, {{31, 12, 207}, {23, 59, 58}}},
  };
  for (const Case& c : cases) {
    const DosStamp stamp = pack_dos_stamp(c.year, c.month, c.day, c.hour, c.minute, c.second);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(stamp, (DosStamp{c.time, c.date})) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(decode_file_stamp(stamp.time, stamp.date), c.unpacked)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(PackDosStamp, UsesLocalTime) {
  const std::time_t noon_utc = utc_time(2024, 3, 1, 12, 0, 0);
  {
    ScopedTimeZone zone("UTC");
    const DosStamp stamp = pack_dos_stamp(noon_utc);
    EXPECT_EQ(stamp.time, 12 << 11);
    // Years count from 1980: 2024 - 1980 = 44.
    EXPECT_EQ(stamp.date, (44 << 9) | (3 << 5) | 1);
  }
  {
    // One hour east of UTC, and the day turns at 23:00 UTC.
    ScopedTimeZone zone("XXX-1");
    // POSIX zone strings count hours west of UTC as positive, so XXX-1 is ahead of it: noon
    // becomes 13:00, and 23:30 becomes 00:30 on 2 March.
    EXPECT_EQ(pack_dos_stamp(noon_utc).time, 13 << 11);
    EXPECT_EQ(pack_dos_stamp(utc_time(2024, 3, 1, 23, 30, 0)).date, (44 << 9) | (3 << 5) | 2);
  }
}

TEST(PackDosStamp, MomentsFarOutsideTheCalendarTakeTheNearestStamp) {
  ScopedTimeZone zone("UTC");
  EXPECT_EQ(pack_dos_stamp(std::time_t{0}).date, 0x0021);
  // Roughly 127 billion years away, the year no longer fits the int of a std::tm, so the nearest
  // stamp has to be chosen without calendar fields.
  EXPECT_EQ(pack_dos_stamp(std::time_t{-4'000'000'000'000'000'000}).date, 0x0021);
  EXPECT_EQ(pack_dos_stamp(std::time_t{4'000'000'000'000'000'000}).date, 0xFF9F);
}

TEST(DecodeFileStamp, UnpacksEveryField) {
  // 22.11.1994 18:30:44
  const HostStamp stamp = decode_file_stamp(0x93D6, 0x1D76);
  EXPECT_EQ(stamp.time, (HostTime{18, 30, 44}));
  EXPECT_EQ(stamp.date, (HostDate{22, 11, 94}));
}

TEST(DecodeFileStamp, ExtremeWords) {
  // Decoding neither clamps nor validates: day 0 and month 0 come out as stored.
  EXPECT_EQ(decode_file_stamp(0, 0).date, (HostDate{0, 0, 80}));
  EXPECT_EQ(decode_file_stamp(0, 0).time, (HostTime{0, 0, 0}));
  // All bits set: 31:63:62 on day 31 of month 15 in year 1980 + 127.
  EXPECT_EQ(decode_file_stamp(0xFFFF, 0xFFFF).time, (HostTime{31, 63, 62}));
  EXPECT_EQ(decode_file_stamp(0xFFFF, 0xFFFF).date, (HostDate{31, 15, 207}));
}

TEST(StampText, RoundTripsRealMomentsOnly) {
  const auto leap = parse_stamp_text("2024-02-29 23:59:59");
  ASSERT_TRUE(leap);
  // The odd second stays, unlike in a packed stamp, which would give 58.
  EXPECT_EQ(*leap, (HostStamp{{29, 2, 124}, {23, 59, 59}}));
  EXPECT_EQ(stamp_text(*leap), "2024-02-29 23:59:59");
  EXPECT_EQ(stamp_text(HostStamp{{1, 1, 0}, {0, 0, 0}}), "1900-01-01 00:00:00");
  // The year is one byte counted from 1900, so 1900 + 255 = 2155 is the last that fits.
  EXPECT_EQ(parse_stamp_text("2155-12-31 00:00:00")->date.year, 255);
  // One second before the range and one after it, a 29 February outside a leap year, hour 24, a
  // wrong separator and missing seconds.
  for (const char* bad : {"1899-12-31 23:59:59", "2156-01-01 00:00:00", "2023-02-29 12:00:00",
                          "2024-01-01 24:00:00", "2024-01-01T12:00:00", "2024-01-01 12:00"}) {
    EXPECT_FALSE(parse_stamp_text(bad)) << bad;
  }
}

TEST(HostStampAt, TakesLocalTime) {
  ScopedTimeZone zone("XXX-1");
  // Local time is 00:30:05 on the next day; the odd second is kept here too.
  EXPECT_EQ(host_stamp_at(utc_time(2024, 3, 1, 23, 30, 5)), (HostStamp{{2, 3, 124}, {0, 30, 5}}));
}

}  // namespace
}  // namespace kx::pex
