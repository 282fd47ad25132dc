#include "generator/feed_date.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kx::news {
namespace {

TEST(FeedDate, WhereTheDateRulesReadADate) {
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
  const std::string saved = zone != nullptr ? zone : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  EXPECT_EQ(rfc3339_local({1994, 11, 12}), "1994-11-12T00:00:00+01:00");
  EXPECT_EQ(rfc3339_local({1994, 7, 1, 18, 30}), "1994-07-01T18:30:00+02:00");
  if (zone != nullptr)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace kx::news
