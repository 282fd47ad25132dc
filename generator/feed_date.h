// When a topic was published, as its date line says: where the date rules
// read a day, a month and a year from it ("12.11.94", "1/3/1994",
// "31.12.1994 18:00", "Mo 12.05.94", "12 Mai 94").
#pragma once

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

}  // namespace kx::news
