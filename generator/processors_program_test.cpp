// kx-news on a large source, as it runs on a machine of several processors
// (both bulletins at once, each in ranges) and held to one (in turn): the
// same bulletins, console and findings; and on a disk too small for both
// bulletins, the same complete News.Asc and the same failure.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "generator/range_writers.h"
#include "testing/child_process.h"
#include "testing/files.h"

namespace kx::news {
namespace {

struct Outcome {
  std::optional<int> status;
  std::string console;
  std::string errors;
  std::string ascii;
  std::string ansi;
  std::vector<std::string> names;
};

// kx-news in folder, held to one processor where one_processor says so.
Outcome kx_news(const std::filesystem::path& folder, bool one_processor) {
  kx::testing::ScopedCurrentFolder inside(folder);
  std::vector<std::string> command = {KX_NEWS_BINARY};
  if (one_processor) command.insert(command.begin(), {"taskset", "-c", "0"});
  kx::testing::ChildOptions options;
  options.output_file = "console.txt";
  const kx::testing::Finished run = kx::testing::run_to_end(command, "", options);
  Outcome seen{run.status,
               kx::testing::read_file("console.txt"),
               run.errors,
               kx::testing::read_file("News.Asc"),
               kx::testing::read_file("News.Ans"),
               kx::testing::file_names_in(folder)};
  std::filesystem::remove(folder / "console.txt");
  std::filesystem::remove(folder / "News.Asc");
  std::filesystem::remove(folder / "News.Ans");
  return seen;
}

void expect_same(const Outcome& all, const Outcome& one, const std::string& what) {
  EXPECT_EQ(all.status, one.status) << what;
  EXPECT_EQ(all.console, one.console) << what;
  EXPECT_EQ(all.errors, one.errors) << what;
  EXPECT_TRUE(all.ascii == one.ascii) << what;
  EXPECT_TRUE(all.ansi == one.ansi) << what;
  EXPECT_EQ(all.names, one.names) << what;
}

TEST(ProcessorsOfTheProgram, OneProcessorWritesWhatSeveralWrite) {
  if (!second_processor_available()) GTEST_SKIP() << "one processor: no ranges";
  std::mt19937 random(1995);
  std::string cp437, utf8;
  while (cp437.size() < 3 * RangeWriters::kLeastSource) {
    const std::string date = std::to_string(random() % 28 + 1) + ".3.95\r\n";
    cp437 += date +
             "Gr\x81\xE1"
             "e\r\n";
    utf8 += date +
            "Gr\xC3\xBC\xC3\x9F"
            "e\r\n";
    for (int line = random() % 8; line > 0; --line) {
      const std::string text(random() % 8 ? random() % 70 : 100 + random() % 100, 'x');
      cp437 += "@_Sch\x94n@_ " + text + "\r\n";
      utf8 += "@_Sch\xC3\xB6n@_ " + text + "\r\n";
    }
    cp437 += "/***/\r\n";
    utf8 += "/***/\r\n";
  }
  struct Case {
    const char* configuration;
    const std::string& news;
  } cases[] = {{"COLOR=ON\r\n", cp437},
               {"COLOR=OFF\r\n", cp437},
               {"COLOR=ON\r\nZEICHENSATZ=UTF-8\r\n", utf8}};
  for (const Case& c : cases) {
    kx::testing::ScratchFolder folder;
    folder.write("KX-News.CFG", c.configuration);
    folder.write("news.txt", c.news);
    const Outcome all = kx_news(folder.path(), false);
    ASSERT_EQ(all.status, 0) << c.configuration;
    expect_same(all, kx_news(folder.path(), true), c.configuration);
  }
}

// Topics without bodies give the largest bulletins for their source: on a
// disk with room for News.Asc and part of News.Ans, both at once leave
// what a run in turn leaves.
TEST(ProcessorsOfTheProgram, OnAFullDiskBothAtOnceLeaveTheAsciiBulletinComplete) {
  if (!second_processor_available()) GTEST_SKIP() << "one processor: no ranges";
  std::string news;
  while (news.size() < 5 * RangeWriters::kLeastSource / 2) news += "1\r\n/***/\r\n";
  // Some 36 times the source: room for the most News.Asc may take, so that
  // News.Ans is written alongside, but not for both.
  kx::testing::SmallDisk disk(36 * news.size() / 1024);
  if (disk.path().empty()) GTEST_SKIP() << "no small disk (not root)";
  kx::testing::write_file(disk.path() / "news.txt", news);
  const Outcome all = kx_news(disk.path(), false);
  EXPECT_EQ(all.status, 101);
  EXPECT_EQ(all.ansi, "");
  const Outcome one = kx_news(disk.path(), true);
  expect_same(all, one, "full disk");
  kx::testing::ScratchFolder roomy;
  roomy.write("news.txt", news);
  const Outcome complete = kx_news(roomy.path(), true);
  ASSERT_EQ(complete.status, 0);
  EXPECT_TRUE(all.ascii == complete.ascii);
}

}  // namespace
}  // namespace kx::news
