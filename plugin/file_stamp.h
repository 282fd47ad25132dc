// The bulletin file's last-write stamp against the caller's last login.
#pragma once

#include <cstdint>

#include "pex/records.h"

namespace kx::nd {

// +1 when the first stamp is strictly later than the second, otherwise -1
// (equal stamps included); never 0.
std::int16_t compare_date_time(const pex::HostTime& first_time, const pex::HostDate& first_date,
                               const pex::HostTime& second_time, const pex::HostDate& second_date);

}  // namespace kx::nd
