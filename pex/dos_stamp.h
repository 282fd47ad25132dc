// A moment as DOS packs it into the two words of a directory entry, and as
// the host's records keep it.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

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

// Orders two moments field by field, year first, each byte as an unsigned
// number: negative, 0 or positive as a is earlier, the same or later.
int compare_stamps(const HostStamp& a, const HostStamp& b);

// Packs a calendar time. DOS holds the years 1980 to 2107: a time before
// that takes the first stamp (1980-01-01 00:00:00), a time after it the last
// (2107-12-31 23:59:58), so that stamps keep their order.
DosStamp pack_dos_stamp(int year, int month, int day, int hour, int minute, int second);

// Packs a moment in local time, as DOS shows a file's last write.
DosStamp pack_dos_stamp(std::time_t moment);

// The records count years from 1900 in one byte.
inline constexpr int kFirstHostYear = 1900;
inline constexpr int kLastHostYear = 1900 + 255;

// True for a day that the calendar has (leap years included).
bool is_calendar_date(int year, int month, int day);

// A moment of the calendar in the records' form; nothing when the date is no
// real day, a field is out of range, or the year lies outside 1900 to 2155.
std::optional<HostStamp> make_host_stamp(int year, int month, int day, int hour, int minute,
                                         int second);

// The moment in local time, as the records keep a login.
HostStamp host_stamp_at(std::time_t moment);

// "YYYY-MM-DD HH:MM:SS", the text form in which pex-host takes and keeps a
// login; parsing takes exactly that form of a moment make_host_stamp accepts.
std::string stamp_text(const HostStamp& stamp);
std::optional<HostStamp> parse_stamp_text(std::string_view text);

// Unpacks each field as it stands, whatever it holds (a month of 15 stays
// 15); the year then counts from 1900.
HostStamp decode_file_stamp(std::uint16_t time_word, std::uint16_t date_word);

}  // namespace kx::pex
