// When a topic was published, as its date line says: where the date rules
// read a day, a month and a year from it ("12.11.94", "1/3/1994",
// "31.12.1994 18:00", "Mo 12.05.94", "12 Mai 94").
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kx::news {

struct PublishedDate {
  int year;
  int month;  // 1 to 12
  int day;
  int hour = 0;
  int minute = 0;
  bool operator==(const PublishedDate&) const = default;
};

// Two-digit years 80 to 99 are 19xx, 00 to 79 20xx. None for a line the
// rules turn into no date ("Heute"), a month they do not name ("03.13.94"),
// or a day the month lacks ("30.02.94").
std::optional<PublishedDate> published_date(std::string_view date_line);

// RFC 3339 in the machine's local time, with its offset from UTC:
// "1994-11-12T00:00:00+01:00".
std::string rfc3339_local(const PublishedDate& date);

// The same for the dates of one run, worked out once each: the system reads
// its time zone anew at every conversion, holding a lock that threads take
// in turn. Any thread may ask.
class LocalDates {
 public:
  std::string rfc3339(const PublishedDate& date);

 private:
  struct Known {
    std::uint64_t key = 0;  // 0: none
    std::string text;
  };
  std::mutex mutex_;
  std::array<Known, 1024> known_;
};

// RFC 3339 in UTC, "2001-09-09T01:46:40Z", for seconds since 1970.
std::string rfc3339_utc(std::int64_t seconds);

}  // namespace kx::news
