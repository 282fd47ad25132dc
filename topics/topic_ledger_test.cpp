#include "topics/topic_ledger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "testing/files.h"

namespace kx::topics {
namespace {

constexpr std::time_t kDay = 24 * 60 * 60;

TEST(TopicLedger, FirstAppearanceStaysAndTheBulletinsTimeIsTaken) {
  TopicLedger ledger;
  const std::time_t written = 1'000'000;
  EXPECT_EQ(ledger.note({1, 2}, written, written + 60),
            (std::vector<std::time_t>{written, written}));
  // The sysop adds topic 3 and edits topic 2 (a new digest): both appear now.
  const std::time_t rewritten = written + kDay;
  EXPECT_EQ(ledger.note({3, 1, 4}, rewritten, rewritten + 5),
            (std::vector<std::time_t>{rewritten, written, rewritten}));
  EXPECT_EQ(ledger.entries().at(1), (TopicSighting{written, rewritten + 5}));
  // Topic 2 is gone; it is forgotten once it has been gone long enough.
  ledger.note({1}, rewritten, rewritten + 80 * kDay);
  EXPECT_EQ(ledger.entries().count(2), 1u);
  ledger.note({1}, rewritten, written + 60 + kForgetTopicsAfter + 1);
  EXPECT_EQ(ledger.entries().count(2), 0u);
  EXPECT_EQ(ledger.entries().count(1), 1u);
}

TEST(TopicLedger, TextRoundTripsAndADamagedLineCostsOnlyItself) {
  TopicLedger ledger;
  ledger.note({0x0123456789abcdefu, 7}, 100, 200);
  const std::string text = ledger.text();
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
  testing::ScopedTimeZone zone("UTC");
  const std::time_t noon = testing::utc_time(2024, 3, 1, 12, 0, 0);
  const pex::HostStamp login{{1, 3, 124}, {12, 0, 0}};
  EXPECT_TRUE(topic_is_new(noon, login, 5));
  EXPECT_TRUE(topic_is_new(noon + 1, login, 5));  // 12:00:01 keeps its even second, 12:00:00
  EXPECT_TRUE(topic_is_new(noon + 2, login, 5));
  EXPECT_FALSE(topic_is_new(noon - 1, login, 5));
  EXPECT_FALSE(topic_is_new(noon - 3600, login, 5));
  EXPECT_TRUE(topic_is_new(noon - 3600, login, 0));
  EXPECT_TRUE(topic_is_new(noon - 3600, pex::HostStamp{}, 5));

  TopicDigester a, b, c;
  a.add("topic");
  b.add("to");
  b.add("pic");
  c.add("topic!");
  EXPECT_EQ(a.digest(), b.digest());
  EXPECT_NE(a.digest(), c.digest());
}

// One ledger through the life of a bulletin: each step is a caller shown the
// bulletin as it then stands.
TEST(ChooseTopics, WhatEachCallerIsShownAsTheBulletinChanges) {
  testing::ScopedTimeZone zone("UTC");
  auto at = [](int day, int hour) { return testing::utc_time(2024, 3, day, hour, 0, 0); };
  auto login = [](int day, int hour) {
    return pex::HostStamp{{static_cast<std::uint8_t>(day), 3, 124},
                          {static_cast<std::uint8_t>(hour), 0, 0}};
  };
  enum : TopicDigest { A = 1, B, C, D, Bx };
  struct Step {
    const char* what;
    std::time_t written;
    std::vector<TopicDigest> topics;
    pex::HostStamp last_login;
    std::uint32_t calls;
    std::vector<bool> shown;
  };
  const Step steps[] = {
      {"first run, a caller who never logged in", at(1, 12), {A, B}, {}, 0, {true, true}},
      {"first run, a caller of the day before", at(1, 12), {A, B}, login(1, 11), 3, {true, true}},
      {"a topic added at the start and one at the end",
       at(2, 12),
       {C, A, B, D},
       login(1, 13),
       4,
       {true, false, false, true}},
      {"one edited", at(3, 12), {C, A, Bx, D}, login(2, 13), 5, {false, false, true, false}},
      {"a second caller, an earlier login",
       at(3, 12),
       {C, A, Bx, D},
       login(1, 13),
       6,
       {true, false, true, true}},
      {"one removed", at(4, 12), {C, Bx, D}, login(3, 13), 7, {false, false, false}},
      {"a caller without calls", at(4, 12), {C, Bx, D}, login(3, 13), 0, {true, true, true}},
      {"the very second of the login",
       at(4, 12),
       {C, Bx, D},
       login(3, 12),
       8,
       {false, true, false}},
  };
  TopicLedger ledger;
  for (const Step& step : steps) {
    const TopicChoice choice = choose_topics(ledger, step.topics, step.written, step.written + 600,
                                             step.last_login, step.calls);
    EXPECT_EQ(choice.shown, step.shown) << step.what;
    EXPECT_EQ(choice.left_out,
              static_cast<std::size_t>(std::count(step.shown.begin(), step.shown.end(), false)))
        << step.what;
  }
  // The edited topic's old form stays until it has been gone long enough.
  EXPECT_EQ(ledger.entries().count(B), 1u);
}

TEST(TopicLedgerFile, SeveralNodesAtOnceLoseNoEntry) {
  kx::testing::ScratchFolder folder;
  const std::string path = folder.folder() + "pex-host.topics";
  std::vector<std::thread> nodes;
  for (TopicDigest node = 0; node < 16; ++node) {
    nodes.emplace_back([&path, node] {
      std::vector<std::size_t> damaged;
      // Each node's bulletin shares one topic with every other.
      const auto chosen = choose_topics_in_file(path, {node + 100, 1}, 1000, 2000, {}, 0, damaged);
      EXPECT_TRUE(chosen) << chosen.error();
    });
  }
  for (std::thread& node : nodes) node.join();
  std::vector<std::size_t> damaged;
  const TopicLedger ledger = TopicLedger::parse(folder.read("pex-host.topics"), damaged);
  EXPECT_TRUE(damaged.empty());
  EXPECT_EQ(ledger.entries().size(), 17u);
}

}  // namespace
}  // namespace kx::topics
