#include "plugin/file_stamp.h"

#include "pex/dos_stamp.h"

namespace kx::nd {

std::int16_t compare_date_time(const pex::HostTime& first_time, const pex::HostDate& first_date,
                               const pex::HostTime& second_time, const pex::HostDate& second_date) {
  // Equal stamps count as "not later": a bulletin of the very second of
  // the login is news.
  return pex::compare_stamps({first_date, first_time}, {second_date, second_time}) > 0 ? 1 : -1;
}

}  // namespace kx::nd
