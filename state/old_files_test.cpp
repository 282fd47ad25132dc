/*
 * Checks both line parsers with good and damaged entries, and the file reader against a scratch
 * folder. The parsers get literal lines; the reader gets real files, so its joining of pieces and
 * its handling of missing paths and directories are exercised as well.
 */
#include "state/old_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "testing/files.h"

namespace kx::state {
namespace {

TEST(OldLoginRecord, ReadsEntriesAndTellsDamagedLines) {
  // Day, month from 1, then years since 1900: 124 stands for 2024.
  const pex::HostStamp march{{1, 3, 124}, {12, 0, 0}};
  const auto erika = parse_old_login("2024-03-01 12:00:00 Erika Mustermann");
  ASSERT_TRUE(erika);
  EXPECT_EQ(erika->name, "Erika Mustermann");
  EXPECT_EQ(erika->last, march);
  EXPECT_EQ(parse_old_login("2024-03-01 12:00:00 J\x81rgen M\x94ller")->name,
            "J\x81rgen M\x94ller");
  // In order: no seconds, an impossible date, no stamp, an empty name, a blank before and after
  // the name, an escape byte, DEL, a stamp alone, and a wrong separator.
  for (const char* damaged :
       {"2024-03-01 12:00 Kurzer Stempel", "2024-02-30 12:00:00 Kein Tag", "garbage",
        "2024-04-02 08:05:09 ", "2024-04-02 08:05:09  Blank davor", "2024-04-02 08:05:09 Blank ",
        "2024-04-02 08:05:09 Steuer\x1B[2J", "2024-04-02 08:05:09 Entf\x7F", "2024-04-02 08:05:09",
        "2024-04-02_08:05:09 Max"}) {
    EXPECT_FALSE(parse_old_login(damaged)) << damaged;
  }
}

TEST(OldTopicLedger, ReadsEntriesAndTellsDamagedLines) {
  const auto topic = parse_old_topic("0123456789abcdef 100 200");
  ASSERT_TRUE(topic);
  EXPECT_EQ(topic->digest, 0x0123456789abcdefu);
  EXPECT_EQ(topic->first_seen, 100);
  EXPECT_EQ(topic->last_seen, 200);
  // Among these, "9 3" ends before it begins, one digest has 15 digits, another holds a g, and the
  // doubled blank makes an empty word.
  for (const char* damaged :
       {"zzzz 1 2", "0000000000000009 5", "0000000000000008 9 3", "000000000000000a 1 2 extra",
        "00000000000000b 1 2", "000000000000000g 1 2", "000000000000000b 1  2"}) {
    EXPECT_FALSE(parse_old_topic(damaged)) << damaged;
  }
}

TEST(OldFileLines, EachLineWithItsNumberWhateverTheLineEnds) {
  testing::ScratchFolder folder;
  // One line longer than the pieces the file is read in.
  const std::string long_line(200 * 1024, 'x');
  folder.write("old", "eins\r\n\nzwei\n" + long_line + "\ndrei");
  std::vector<std::pair<std::size_t, std::string>> lines;
  auto take = [&](std::size_t number, std::string_view line) {
    lines.emplace_back(number, std::string(line));
  };
  ASSERT_TRUE(read_old_lines(folder.folder() + "old", "the file", take));
  EXPECT_EQ(lines, (std::vector<std::pair<std::size_t, std::string>>{
                       {1, "eins"}, {3, "zwei"}, {4, long_line}, {5, "drei"}}));

  lines.clear();
  EXPECT_TRUE(read_old_lines(folder.folder() + "missing", "the file", take));
  EXPECT_TRUE(lines.empty());
  // A directory can be opened for reading, so it takes the file type check to refuse it.
  std::filesystem::create_directory(folder.path() / "dir");
  auto folder_read = read_old_lines(folder.folder() + "dir", "the file", take);
  ASSERT_FALSE(folder_read);
  EXPECT_EQ(folder_read.error(), "the file " + folder.folder() + "dir is no regular file");
}

}  // namespace
}  // namespace kx::state
