/*
 * Checks the reading of date lines, the local text with its offset, and the UTC text against the C
 * library's own calendar. The local test sets the time zone of the whole process and puts it back
 * at its end.
 */
#include "generator/feed_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace kx::news {
namespace {

TEST(FeedDate, WhereTheDateRulesReadADate) {
  // The last cases part two outcomes: a missing or three-digit year gives no date, an impossible
  // hour costs only the time.
  struct Case {
    std::string_view line;
    std::optional<PublishedDate> date;
  } cases[] = {
      {"12.11.94", PublishedDate{1994, 11, 12}},
      {"1/3/1994", PublishedDate{1994, 3, 1}},
      {"24 12 94", PublishedDate{1994, 12, 24}},
      {"31.12.1994 18:00", PublishedDate{1994, 12, 31, 18, 0}},
      {"Mo 12.05.94", PublishedDate{1994, 5, 12}},
      {"12 Mai 94", PublishedDate{1994, 5, 12}},
      {"12. M\x84r 2024", PublishedDate{2024, 3, 12}},
      {"1.1.05", PublishedDate{2005, 1, 1}},
      {"29.2.96", PublishedDate{1996, 2, 29}},
      {"29.2.95", std::nullopt},
      {"Heute", std::nullopt},
      {"03.13.94", std::nullopt},
      {"12.05", std::nullopt},
      {"12.05.994", std::nullopt},
      {"12.05.94 25:00", PublishedDate{1994, 5, 12}},
  };
  for (const Case& c : cases) EXPECT_EQ(published_date(c.line), c.date) << c.line;
}

TEST(FeedDate, WrittenInLocalTimeWithItsOffset) {
  const char* zone = std::getenv("TZ");
  // Copied, since setenv may invalidate the pointer that getenv returned.
  const std::string saved = zone != nullptr ? zone : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  EXPECT_EQ(rfc3339_local({1994, 11, 12}), "1994-11-12T00:00:00+01:00");
  EXPECT_EQ(rfc3339_local({1994, 7, 1, 18, 30}), "1994-07-01T18:30:00+02:00");
  // Each date of a run once; the same texts.
  LocalDates dates;
  // The second round asks for dates the first has already stored.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(dates.rfc3339({1994, 11, 12}), "1994-11-12T00:00:00+01:00");
    EXPECT_EQ(dates.rfc3339({1994, 7, 1, 18, 30}), "1994-07-01T18:30:00+02:00");
  }
  // A variable that was unset is removed again, not left empty.
  if (zone != nullptr)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(FeedDate, UtcTimesAsTheCalendarHasThem) {
  // Among them are a leap day, 29 February 2000, the last second of 2099, and two times before
  // 1970, where the remainder or the day count is negative.
  for (std::int64_t seconds :
       {std::int64_t{0}, std::int64_t{1'000'000'000}, std::int64_t{951'782'400}, std::int64_t{-1},
        std::int64_t{4'102'444'799}, std::int64_t{-86'400 * 366}}) {
    const auto when = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    EXPECT_EQ(rfc3339_utc(seconds), text) << seconds;
  }
}

}  // namespace
}  // namespace kx::news
