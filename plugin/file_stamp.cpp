#include "file_stamp.h"

#include <array>

namespace kx::nd {
namespace {

std::uint8_t bits(std::uint16_t word, unsigned mask, unsigned shift) {
  return static_cast<std::uint8_t>((word & mask) >> shift);
}

}  // namespace

FileStamp decode_file_stamp(std::uint16_t time_word, std::uint16_t date_word) {
  FileStamp stamp;
  stamp.time.hour = bits(time_word, 0xF800, 11);
  stamp.time.minute = bits(time_word, 0x07E0, 5);
  // Two-second units.
  stamp.time.second = static_cast<std::uint8_t>(bits(time_word, 0x001F, 0) * 2);
  // The word counts from 1980, HostDate from 1900.
  stamp.date.year = static_cast<std::uint8_t>(bits(date_word, 0xFE00, 9) + 80);
  stamp.date.month = bits(date_word, 0x01E0, 5);
  stamp.date.day = bits(date_word, 0x001F, 0);
  return stamp;
}

std::int16_t compare_date_time(const HostTime& first_time, const HostDate& first_date,
                               const HostTime& second_time, const HostDate& second_date) {
  const std::array<std::uint8_t, 6> first = {first_date.year, first_date.month,  first_date.day,
                                             first_time.hour, first_time.minute, first_time.second};
  const std::array<std::uint8_t, 6> second = {second_date.year,   second_date.month,
                                              second_date.day,    second_time.hour,
                                              second_time.minute, second_time.second};
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i] > second[i]) return 1;
    if (first[i] < second[i]) return -1;
  }
  return -1;
}

}  // namespace kx::nd
