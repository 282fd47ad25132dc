/*
 * Checks how the ledger dates topics by digest and forgets them, how its text form is written and
 * read back, and when a topic counts as new to a caller. The times are fixed numbers, so no result
 * depends on the clock.
 */
#include "host/topic_ledger.h"

#include <gtest/gtest.h>

#include "testing/files.h"

namespace kx::host {
namespace {

constexpr std::time_t kDay = 24 * 60 * 60;

TEST(TopicLedger, FirstAppearanceStaysAndTheBulletinsTimeIsTaken) {
  TopicLedger ledger;
  const std::time_t written = 1'000'000;
  // One time comes back for each digest, in the order given: the bulletin's time, not the later
  // moment of the sighting.
  EXPECT_EQ(ledger.note({1, 2}, written, written + 60),
            (std::vector<std::time_t>{written, written}));
  // The sysop adds topic 3 and edits topic 2 (a new digest): both appear now.
  const std::time_t rewritten = written + kDay;
  EXPECT_EQ(ledger.note({3, 1, 4}, rewritten, rewritten + 5),
            (std::vector<std::time_t>{rewritten, written, rewritten}));
  // An entry pairs the first appearance, which stays, with the last sighting, which moves on.
  EXPECT_EQ(ledger.entries().at(1), (TopicSighting{written, rewritten + 5}));
  // Topic 2 is gone; it is forgotten once it has been gone long enough.
  ledger.note({1}, rewritten, rewritten + 80 * kDay);
  EXPECT_EQ(ledger.entries().count(2), 1u);
  // Topic 2 was last seen at written + 60, so this is one second past the limit. Topic 1 is noted
  // in the same call and stays.
  ledger.note({1}, rewritten, written + 60 + kForgetTopicsAfter + 1);
  EXPECT_EQ(ledger.entries().count(2), 0u);
  EXPECT_EQ(ledger.entries().count(1), 1u);
}

TEST(TopicLedger, TextRoundTripsAndADamagedLineCostsOnlyItself) {
  TopicLedger ledger;
  ledger.note({0x0123456789abcdefu, 7}, 100, 200);
  const std::string text = ledger.text();
  // Lines are ordered by digest, not by the order noted, and digests are padded to 16 digits.
  EXPECT_EQ(text, "0000000000000007 100 200\n0123456789abcdef 100 200\n");
  std::vector<std::size_t> damaged;
  const std::string mangled = "zzzz 1 2\n" + text + "0000000000000009 5\n" +
                              "0000000000000008 9 3\n\n000000000000000a 1 2 extra\n"
                              "000000000000000b 1 2";
  const TopicLedger read = TopicLedger::parse(mangled, damaged);
  EXPECT_EQ(damaged, (std::vector<std::size_t>{1, 4, 5, 7}));
  EXPECT_EQ(read.entries().size(), 3u);
  EXPECT_EQ(read.entries().at(7), (TopicSighting{100, 200}));
  EXPECT_EQ(read.entries().at(0xb), (TopicSighting{1, 2}));
}

TEST(TopicIsNew, AtOrAfterTheLastLoginAndForCallersWithoutCalls) {
  // The stamp names no zone, so local time has to be UTC for it to match noon.
  testing::ScopedTimeZone zone("UTC");
  const std::time_t noon = testing::utc_time(2024, 3, 1, 12, 0, 0);
  const pex::HostStamp login{{1, 3, 124}, {12, 0, 0}};
  EXPECT_TRUE(topic_is_new(noon, login, 5));
  EXPECT_TRUE(topic_is_new(noon + 1, login, 5));  // 12:00:01 keeps its even second, 12:00:00
  EXPECT_TRUE(topic_is_new(noon + 2, login, 5));
  // 11:59:59 falls to the even second 11:59:58, before the login.
  EXPECT_FALSE(topic_is_new(noon - 1, login, 5));
  EXPECT_FALSE(topic_is_new(noon - 3600, login, 5));
  EXPECT_TRUE(topic_is_new(noon - 3600, login, 0));
  EXPECT_TRUE(topic_is_new(noon - 3600, pex::HostStamp{}, 5));

  // Only the joined bytes count, not how they are split between calls.
  TopicDigester a, b, c;
  a.add("topic");
  b.add("to");
  b.add("pic");
  c.add("topic!");
  EXPECT_EQ(a.digest(), b.digest());
  EXPECT_NE(a.digest(), c.digest());
}

}  // namespace
}  // namespace kx::host
