// The date and time fields of a drop file, in the forms the BBS packages
// write them.
#pragma once

#include <optional>
#include <string_view>

#include "common/result.h"

namespace kx::door {

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

struct ClockTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// mm/dd/yy or mm/dd/yyyy, with '/', '-' or '.' between the parts; two-digit
// years 80 to 99 are 19xx, 00 to 79 are 20xx. Nothing when the text holds
// no date: empty, a word such as "Never.", or all zeros. A failure says what
// was expected, never what the text holds.
Result<std::optional<CalendarDate>> read_drop_date(std::string_view text);

// HH:MM or HH:MM:SS, 24-hour, or 12-hour with "am" or "pm" after it. Nothing
// when the text is empty.
Result<std::optional<ClockTime>> read_drop_time(std::string_view text);

// text without blanks and tabs at either end.
std::string_view trim_blanks(std::string_view text);

}  // namespace kx::door
