// A moment as DOS packs it into the two words of a directory entry, and as
// the host's records keep it.
#pragma once

#include <cstdint>
#include <ctime>

#include "pex/records.h"

namespace kx::pex {

struct DosStamp {
  // hhhhhmmm mmmsssss, seconds in two-second units
  std::uint16_t time = 0;
  // yyyyyyym mmmddddd, years from 1980
  std::uint16_t date = 0;
  bool operator==(const DosStamp&) const = default;
};

// A moment in the records' own form; all zero is "never".
struct HostStamp {
  HostDate date;
  HostTime time;
  bool operator==(const HostStamp&) const = default;
};

// Packs a calendar time. DOS holds the years 1980 to 2107: a time before
// that takes the first stamp (1980-01-01 00:00:00), a time after it the last
// (2107-12-31 23:59:58), so that stamps keep their order.
DosStamp pack_dos_stamp(int year, int month, int day, int hour, int minute, int second);

// Packs a moment in local time, as DOS shows a file's last write.
DosStamp pack_dos_stamp(std::time_t moment);

// Unpacks each field as it stands, whatever it holds (a month of 15 stays
// 15); the year then counts from 1900.
HostStamp decode_file_stamp(std::uint16_t time_word, std::uint16_t date_word);

}  // namespace kx::pex
