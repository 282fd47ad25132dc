// A file's last-write stamp against the caller's last login.
#pragma once

#include <cstdint>

#include "host_records.h"

namespace kx::nd {

struct FileStamp {
  HostTime time;
  HostDate date;
};

// Unpacks the DOS words of a find record.
FileStamp decode_file_stamp(std::uint16_t time_word, std::uint16_t date_word);

// +1 when the first stamp is strictly later than the second, otherwise -1
// (equal stamps included); never 0.
std::int16_t compare_date_time(const HostTime& first_time, const HostDate& first_date,
                               const HostTime& second_time, const HostDate& second_date);

}  // namespace kx::nd
