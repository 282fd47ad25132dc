/*
 * Checks the login record's text format and its name matching in memory, without touching a file.
 */
#include "door/login_record.h"

#include <gtest/gtest.h>

namespace kx::door {
namespace {

// Day, month and years since 1900, then the time: 124 stands for 2024.
const pex::HostStamp kMarch{{1, 3, 124}, {12, 0, 0}};
const pex::HostStamp kApril{{2, 4, 124}, {8, 5, 9}};

TEST(LoginRecord, ReadsEntriesAndSkipsOnlyTheDamagedLines) {
  const LoginRecord record = parse_login_record(
      "2024-03-01 12:00:00 Erika Mustermann\n"
      "2024-03-01 12:00 Kurzer Stempel\n"
      "\n"
      "2024-02-30 12:00:00 Kein Tag\n"
      "garbage\r\n"
      "2024-04-02 08:05:09 J\x81rgen M\x94ller\r\n"
      "2024-04-02 08:05:09 \n"
      "2024-04-02 08:05:09  Blank davor\n"
      "2024-04-02 08:05:09 Steuer\x1B[2J\n"
      "2024-04-02 08:05:09");
  ASSERT_EQ(record.entries.size(), 2u);
  EXPECT_EQ(find_login(record, "Erika Mustermann"), kMarch);
  EXPECT_EQ(find_login(record, "j\x81rgen m\x94ller"), kApril);
  EXPECT_EQ(find_login(record, "Kurzer Stempel"), std::nullopt);
  EXPECT_EQ(record.damaged_lines, (std::vector<std::size_t>{2, 4, 5, 7, 8, 9, 10}));
}

TEST(LoginRecord, LaterLineForOneCallerCountsAndSettingReplacesIt) {
  LoginRecord record = parse_login_record(
      "2024-03-01 12:00:00 Erika\n"
      "2024-04-02 08:05:09 ERIKA\n"
      "2024-03-01 12:00:00 Max\n");
  ASSERT_EQ(record.entries.size(), 2u);
  EXPECT_EQ(find_login(record, "erika"), kApril);
  set_login(record, "Max", kApril);
  set_login(record, "Neu", kMarch);
  // ERIKA stays first because the second line updated the entry that the first had made; Max is
  // changed in place and Neu goes to the end.
  EXPECT_EQ(render_login_record(record),
            "2024-04-02 08:05:09 ERIKA\n"
            "2024-04-02 08:05:09 Max\n"
            "2024-03-01 12:00:00 Neu\n");
  EXPECT_EQ(parse_login_record(render_login_record(record)).entries.size(), 3u);
}

}  // namespace
}  // namespace kx::door
