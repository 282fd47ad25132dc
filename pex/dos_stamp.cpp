#include "pex/dos_stamp.h"

#include <algorithm>

namespace kx::pex {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;
// The word counts from 1980, HostDate from 1900.
constexpr int kYearOffset = kFirstYear - 1900;

std::uint8_t bits(std::uint16_t word, unsigned mask, unsigned shift) {
  return static_cast<std::uint8_t>((word & mask) >> shift);
}

}  // namespace

DosStamp pack_dos_stamp(int year, int month, int day, int hour, int minute, int second) {
  if (year < kFirstYear) return pack_dos_stamp(kFirstYear, 1, 1, 0, 0, 0);
  if (year > kLastYear) return pack_dos_stamp(kLastYear, 12, 31, 23, 59, 59);
  // A leap second still fits the minute.
  second = std::min(second, 59);
  DosStamp stamp;
  stamp.time = static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  stamp.date = static_cast<std::uint16_t>(((year - kFirstYear) << 9) | (month << 5) | day);
  return stamp;
}

DosStamp pack_dos_stamp(std::time_t moment) {
  std::tm local;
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
  stamp.date.year = static_cast<std::uint8_t>(bits(date_word, 0xFE00, 9) + kYearOffset);
  stamp.date.month = bits(date_word, 0x01E0, 5);
  stamp.date.day = bits(date_word, 0x001F, 0);
  return stamp;
}

}  // namespace kx::pex
