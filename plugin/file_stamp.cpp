#include "plugin/file_stamp.h"

#include <array>

namespace kx::nd {

std::int16_t compare_date_time(const pex::HostTime& first_time, const pex::HostDate& first_date,
                               const pex::HostTime& second_time, const pex::HostDate& second_date) {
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
