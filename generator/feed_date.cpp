/*
 * Turns the date line of a topic into a checked calendar date, and dates into RFC 3339 text. The
 * line first passes through normalise_date, and the search then needs just three neighbouring
 * words: day, month name, year. For local text the C library supplies the offset from UTC, and
 * LocalDates keeps finished texts in a fixed table shared by threads under a mutex. UTC text is
 * plain arithmetic and shares no state.
 */
#include "generator/feed_date.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "generator/date_normaliser.h"

namespace kx::news {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number that the digits of text spell, when it holds only 1 to
// max_digits digits.
std::optional<int> number_of(std::string_view text, std::size_t max_digits) {
  // The length limit also keeps value from overflowing: four digits reach 9999 at most.
  if (text.empty() || text.size() > max_digits) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Month must be 1 to 12, as it indexes the table.
int days_in(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<PublishedDate> published_date(std::string_view date_line) {
  // Without a separator the rules show a fixed text, no date of the line.
  if (date_line.find_first_of("/. ") == std::string_view::npos) return std::nullopt;
  // The words are views into this line, so it has to outlive them.
  const Line normalised = normalise_date(date_line);
  // Its words: a day, a month's name and a year in a row are the date.
  std::vector<std::string_view> words;
  // A run of spaces gives end 0 and adds no empty word; the min calls stop at the end of the text
  // after the last word.
  for (std::string_view text = normalised.view(); !text.empty();) {
    const std::size_t end = std::min(text.find(' '), text.size());
    if (end > 0) words.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  for (std::size_t i = 1; i + 1 < words.size(); ++i) {
    const std::optional<int> month = month_of_name(words[i]);
    const std::optional<int> day = number_of(words[i - 1], 2);
    const std::string_view year_text = words[i + 1];
    std::optional<int> year = number_of(year_text, 4);
    // A triple that does not fit only moves the search on, while an impossible day below ends it.
    if (!month || !day || !year || (year_text.size() != 2 && year_text.size() != 4)) continue;
    if (year_text.size() == 2) *year += *year >= 80 ? 1900 : 2000;
    // The century has to be settled first, as the leap year depends on it: 29 February passes for
    // 96, now 1996, and fails for 95.
    if (*day < 1 || *day > days_in(*year, *month)) return std::nullopt;
    PublishedDate date{*year, *month, *day};
    // A time of day right behind the year: "18:00".
    if (i + 2 < words.size()) {
      const std::string_view time = words[i + 2];
      const std::size_t colon = time.find(':');
      if (colon != std::string_view::npos) {
        const std::optional<int> hour = number_of(time.substr(0, colon), 2);
        const std::optional<int> minute = number_of(time.substr(colon + 1), 2);
        // A time out of range, as 25:00, is dropped and the date stays at midnight.
        if (hour && minute && *hour < 24 && *minute < 60) {
          date.hour = *hour;
          date.minute = *minute;
        }
      }
    }
    return date;
  }
  return std::nullopt;
}

std::string rfc3339_local(const PublishedDate& date) {
  std::tm local{};
  local.tm_year = date.year - 1900;
  local.tm_mon = date.month - 1;
  local.tm_mday = date.day;
  local.tm_hour = date.hour;
  local.tm_min = date.minute;
  // Lets mktime find out whether summer time applies on that date.
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  long offset = 0;
  std::tm settled{};
  if (when != static_cast<std::time_t>(-1) && localtime_r(&when, &settled) != nullptr)
    offset = settled.tm_gmtoff;
  const char sign = offset < 0 ? '-' : '+';
  // With the sign taken off, division and remainder are both positive: -12600 becomes "-03:30".
  if (offset < 0) offset = -offset;
  char text[40];
  // The date as written: a time that the change to summer time skips
  // keeps its numbers.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:00%c%02ld:%02ld", date.year,
                date.month, date.day, date.hour, date.minute, sign, offset / 3600,
                (offset % 3600) / 60);
  return text;
}

std::string LocalDates::rfc3339(const PublishedDate& date) {
  // Each field has its own bits, and the 1 added keeps a real key from being 0, the mark of an
  // empty slot.
  const std::uint64_t key =
      (static_cast<std::uint64_t>(date.year) << 32 | static_cast<std::uint64_t>(date.month) << 24 |
       static_cast<std::uint64_t>(date.day) << 16 | static_cast<std::uint64_t>(date.hour) << 8 |
       static_cast<std::uint64_t>(date.minute)) +
      1;
  // The slot comes from the low ten bits, which in the bare key hold only minute and hour: all
  // dates at midnight would share one slot.
  std::uint64_t mixed = (key ^ key >> 29) * 0xBF58476D1CE4E5B9;
  mixed ^= mixed >> 32;
  Known& known = known_[mixed % known_.size()];
  {
    // Released before the conversion, so that other threads can look up meanwhile. Two may work
    // out the same date, with the same text; dates that share a slot replace each other, and the
    // full key tells them apart.
    const std::lock_guard lock(mutex_);
    if (known.key == key) return known.text;
  }
  std::string text = rfc3339_local(date);
  const std::lock_guard lock(mutex_);
  known.key = key;
  known.text = text;
  return text;
}

std::string rfc3339_utc(std::int64_t seconds) {
  // The proleptic Gregorian calendar from days since 1970 (after Howard
  // Hinnant's civil_from_days), without the system's time zone lock.
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Division rounds towards zero, so -1 gives day 0 and rest -1; this makes it day -1, 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Counts from 1 March of year 0, so that a leap day ends its year. Second 0 gives era 4, year
  // 369 of it, day 306, shifted month 10: 1 January 1970.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto of_era = static_cast<std::uint64_t>(days - era * 146097);
  const std::uint64_t year_of_era =
      (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
  const std::uint64_t of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::uint64_t shifted_month = (5 * of_year + 2) / 153;
  const std::uint64_t day = of_year - (153 * shifted_month + 2) / 5 + 1;
  const std::uint64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  // January and February end a year counted from March, hence the 1 added.
  const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02llu-%02lluT%02lld:%02lld:%02lldZ",
                static_cast<long long>(year), static_cast<unsigned long long>(month),
                static_cast<unsigned long long>(day), static_cast<long long>(rest / 3600),
                static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  return text;
}

}  // namespace kx::news
