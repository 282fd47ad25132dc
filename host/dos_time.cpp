/*
 * Packs calendar times and moments into DOS stamps; the time_t overload only breaks a moment down
 * into local fields and leaves range and bit layout to the other.
 */
#include "host/dos_time.h"

#include <algorithm>

namespace kx::host {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

}  // namespace

DosStamp pack_dos_stamp(int year, int month, int day, int hour, int minute, int second) {
  if (year < kFirstYear) return pack_dos_stamp(kFirstYear, 1, 1, 0, 0, 0);
  if (year > kLastYear) return pack_dos_stamp(kLastYear, 12, 31, 23, 59, 59);
  // A leap second still fits the minute.
  second = std::min(second, 59);
  DosStamp stamp;
  // 18:30:44 gives 18 << 11 | 30 << 5 | 22 = 0x93D6, and 1994-11-22 gives 14 << 9 | 11 << 5 | 22 =
  // 0x1D76.
  stamp.time = static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  stamp.date = static_cast<std::uint16_t>(((year - kFirstYear) << 9) | (month << 5) | day);
  return stamp;
}

DosStamp pack_dos_stamp(std::time_t moment) {
  std::tm local;
  // On failure local holds nothing usable, so a year just out of range stands in and is clamped.
  if (localtime_r(&moment, &local) == nullptr) {
    // Beyond what the calendar functions can hold: far before or after.
    return moment < 0 ? pack_dos_stamp(kFirstYear - 1, 1, 1, 0, 0, 0)
                      : pack_dos_stamp(kLastYear + 1, 1, 1, 0, 0, 0);
  }
  return pack_dos_stamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

}  // namespace kx::host
