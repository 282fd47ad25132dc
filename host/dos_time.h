// File times as DOS packs them in a directory entry.
#pragma once

#include <cstdint>
#include <ctime>

namespace kx::host {

struct DosStamp {
  // hhhhhmmm mmmsssss, seconds in two-second units
  std::uint16_t time = 0;
  // yyyyyyym mmmddddd, years from 1980
  std::uint16_t date = 0;
};

// Packs a calendar time. DOS holds the years 1980 to 2107: a time before
// that takes the first stamp (1980-01-01 00:00:00), a time after it the last
// (2107-12-31 23:59:58), so that stamps keep their order.
DosStamp pack_dos_stamp(int year, int month, int day, int hour, int minute, int second);

// Packs a moment in local time, as DOS shows a file's last write.
DosStamp pack_dos_stamp(std::time_t moment);

}  // namespace kx::host
