/*
 * Checks the rule for a new topic at its time limits, the digest's independence of how the bytes
 * are cut, and the choice of topics over a series of bulletin versions. The series runs against a
 * real state database in a scratch folder, so the times noted in one step decide the outcome of
 * the next.
 */
#include "topics/topic_ledger.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/files.h"

namespace kx::topics {
namespace {

TEST(TopicIsNew, AtOrAfterTheLastLoginAndForCallersWithoutCalls) {
  testing::ScopedTimeZone zone("UTC");
  const std::time_t noon = testing::utc_time(2024, 3, 1, 12, 0, 0);
  const pex::HostStamp login{{1, 3, 124}, {12, 0, 0}};
  EXPECT_TRUE(topic_is_new(noon, login, 5));
  EXPECT_TRUE(topic_is_new(noon + 1, login, 5));  // 12:00:01 keeps its even second, 12:00:00
  EXPECT_TRUE(topic_is_new(noon + 2, login, 5));
  // 11:59:59 becomes the even second 11:59:58, which lies before the login.
  EXPECT_FALSE(topic_is_new(noon - 1, login, 5));
  EXPECT_FALSE(topic_is_new(noon - 3600, login, 5));
  EXPECT_TRUE(topic_is_new(noon - 3600, login, 0));
  EXPECT_TRUE(topic_is_new(noon - 3600, pex::HostStamp{}, 5));

  // A topic reaches the digester in whatever pieces the splitter hands on, so the cuts must not
  // change its digest.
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
  // Bx stands for B after an edit: another digest, hence another topic to the ledger.
  enum : TopicDigest { A = 1, B, C, D, Bx };
  struct Step {
    const char* what;
    std::time_t written;
    std::vector<TopicDigest> topics;
    pex::HostStamp last_login;
    std::uint32_t calls;
    std::vector<bool> shown;
  };
  // The order matters, as a topic keeps the time of the step that first held it. A and B date from
  // 1 March 12:00, C and D from 2 March 12:00, Bx from 3 March 12:00. After a login on 1 March at
  // 13:00, the third step therefore shows C and D only. The removal on 4 March makes the file
  // newer but no topic new, so a login on 3 March at 13:00 leaves out all three. In the last step
  // the login equals Bx's time, which still counts as new.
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
  testing::ScratchFolder folder;
  std::vector<std::string> notes;
  auto state = state::CallerState::open({folder.folder() + "pex-host.db", "", ""}, {}, notes);
  ASSERT_TRUE(state) << state.error();
  for (const Step& step : steps) {
    const auto choice = choose_topics(state.value(), step.topics, step.written, step.written + 600,
                                      step.last_login, step.calls);
    ASSERT_TRUE(choice) << choice.error();
    EXPECT_EQ(choice.value().shown, step.shown) << step.what;
    EXPECT_EQ(choice.value().left_out,
              static_cast<std::size_t>(std::count(step.shown.begin(), step.shown.end(), false)))
        << step.what;
  }
}

}  // namespace
}  // namespace kx::topics
