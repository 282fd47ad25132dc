/*
 * Converts moments between Unix time, calendar fields, the packed DOS words, the records' byte
 * fields and text. make_host_stamp is the checked way into the byte form, used for both local time
 * and parsed text. decode_file_stamp checks nothing and passes on whatever the words hold. Packing
 * clamps the year instead of failing, and compare_stamps orders any two stamps, even impossible
 * dates.
 */
#include "pex/dos_stamp.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace kx::pex {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;
// The word counts from 1980, HostDate from 1900.
constexpr int kYearOffset = kFirstYear - 1900;

// The widest field has 7 bits, so the result fits a byte.
std::uint8_t bits(std::uint16_t word, unsigned mask, unsigned shift) {
  return static_cast<std::uint8_t>((word & mask) >> shift);
}

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Two decimal digits at text[at], or -1.
int digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  // Does not check the length of text: the caller must make sure that at + count lies within it. A
  // sign or blank counts as no digit.
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

bool is_calendar_date(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it serves as an index into kDays.
  if (month < 1 || month > 12 || day < 1) return false;
  // 2000 is a leap year, 1900 is not.
  const int last = month == 2 && is_leap(year) ? 29 : kDays[month - 1];
  return day <= last;
}

std::optional<HostStamp> make_host_stamp(int year, int month, int day, int hour, int minute,
                                         int second) {
  // These checks are what keep the casts below lossless: the last year, 2155, becomes 255.
  if (year < kFirstHostYear || year > kLastHostYear || !is_calendar_date(year, month, day) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  HostStamp stamp;
  stamp.date = {static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month),
                static_cast<std::uint8_t>(year - kFirstHostYear)};
  stamp.time = {static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute),
                static_cast<std::uint8_t>(second)};
  return stamp;
}

HostStamp host_stamp_at(std::time_t moment) {
  std::tm local;
  // A moment that localtime_r cannot express gives the all-zero stamp, which reads as "never".
  if (localtime_r(&moment, &local) == nullptr) return {};
  const int year = std::clamp(local.tm_year + 1900, kFirstHostYear, kLastHostYear);
  // tm_sec may be 60 in a leap second, which make_host_stamp would refuse.
  return make_host_stamp(year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         std::min(local.tm_sec, 59))
      .value_or(HostStamp{});
}

std::string stamp_text(const HostStamp& stamp) {
  char text[32];
  // The all-zero stamp prints as "1900-00-00 00:00:00", which parse_stamp_text does not take back,
  // as there is no month 0.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d",
                stamp.date.year + kFirstHostYear, stamp.date.month, stamp.date.day, stamp.time.hour,
                stamp.time.minute, stamp.time.second);
  return text;
}

std::optional<HostStamp> parse_stamp_text(std::string_view text) {
  // The length is tested first, so that the indexes here and in digits stay inside the text.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
  const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) {
    return std::nullopt;
  }
  return make_host_stamp(year, month, day, hour, minute, second);
}

int compare_stamps(const HostStamp& a, const HostStamp& b) {
  // Listed from year to second, so the first field that differs decides.
  const std::array<std::uint8_t, 6> first = {a.date.year, a.date.month,  a.date.day,
                                             a.time.hour, a.time.minute, a.time.second};
  const std::array<std::uint8_t, 6> second = {b.date.year, b.date.month,  b.date.day,
                                              b.time.hour, b.time.minute, b.time.second};
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i] != second[i]) return first[i] > second[i] ? 1 : -1;
  }
  return 0;
}

// Only the year and the seconds are brought into range. The other fields must be valid already: a
// month of 16 would spill into the year bits.
DosStamp pack_dos_stamp(int year, int month, int day, int hour, int minute, int second) {
  // The replacement year is in range, so the call repeats just once.
  if (year < kFirstYear) return pack_dos_stamp(kFirstYear, 1, 1, 0, 0, 0);
  if (year > kLastYear) return pack_dos_stamp(kLastYear, 12, 31, 23, 59, 59);
  // A leap second still fits the minute.
  second = std::min(second, 59);
  DosStamp stamp;
  stamp.time = static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  // 2024-03-01 gives 44 << 9 | 3 << 5 | 1, which is 0x5861.
  stamp.date = static_cast<std::uint16_t>(((year - kFirstYear) << 9) | (month << 5) | day);
  return stamp;
}

DosStamp pack_dos_stamp(std::time_t moment) {
  std::tm local;
  // A year just outside the range makes the other overload pick the first or the last stamp.
  if (localtime_r(&moment, &local) == nullptr) {
    // Beyond what the calendar functions can hold: far before or after.
    return moment < 0 ? pack_dos_stamp(kFirstYear - 1, 1, 1, 0, 0, 0)
                      : pack_dos_stamp(kLastYear + 1, 1, 1, 0, 0, 0);
  }
  return pack_dos_stamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

HostStamp decode_file_stamp(std::uint16_t time_word, std::uint16_t date_word) {
  HostStamp stamp;
  stamp.time.hour = bits(time_word, 0xF800, 11);
  stamp.time.minute = bits(time_word, 0x07E0, 5);
  // Two-second units.
  stamp.time.second = static_cast<std::uint8_t>(bits(time_word, 0x001F, 0) * 2);
  // 44 from the word becomes 124, the records' form of 2024; the largest value, 127 + 80, still
  // fits the byte.
  stamp.date.year = static_cast<std::uint8_t>(bits(date_word, 0xFE00, 9) + kYearOffset);
  stamp.date.month = bits(date_word, 0x01E0, 5);
  stamp.date.day = bits(date_word, 0x001F, 0);
  return stamp;
}

}  // namespace kx::pex
