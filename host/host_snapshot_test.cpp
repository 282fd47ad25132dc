// pex-host --snapshot with the real plug-in, as a sysop tries it: the
// caller's last screen after the bulletin, after the question, and the
// snapshot paths that cannot work.
#include "host/host_snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "preview/screen_picture.h"
#include "preview/testing/example_bulletins.h"
#include "testing/child_process.h"
#include "testing/files.h"

namespace kx::host {
namespace {

namespace fs = std::filesystem;
using kx::testing::run_to_end;
using preview::kCellHeight;
using preview::kCellWidth;
using preview::kColumns;
using preview::kScreenRows;
using preview::testing::Pixels;

constexpr int kCell = kCellWidth * kCellHeight;
constexpr int kScreenHeight = static_cast<int>(kScreenRows) * kCellHeight;

class Snapshot : public ::testing::Test {
 protected:
  // pex-host for a caller whose last login lies before the bulletin (new)
  // or after it (not new).
  kx::testing::Finished host(bool news, std::vector<std::string> options,
                             std::vector<std::string> arguments, std::string keys = "") {
    std::vector<std::string> command = {PEX_HOST_BINARY,
                                        "--textfiles",
                                        "./",
                                        "--system",
                                        "./",
                                        "--calls",
                                        "5",
                                        "--last-login",
                                        news ? "1994-11-01 10:00:00" : "2099-01-01 10:00:00"};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(KX_ND_MODULE);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_to_end(command, keys);
  }
  Pixels picture(const std::string& name) const { return examples_.picture(name); }

  preview::testing::ExampleBulletins examples_{KX_NEWS_BINARY, EXAMPLES_DIR};
};

TEST_F(Snapshot, AfterTheBulletinItsLastRowsAsKxPreviewDrawsThem) {
  const auto run = host(true, {"--snapshot", "last.png"}, {"News"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  Pixels screen = picture("last.png");
  ASSERT_EQ(screen.width, kColumns * kCellWidth);
  ASSERT_EQ(screen.height, kScreenHeight);
  ASSERT_EQ(run_to_end({KX_PREVIEW_BINARY, "News.Ans"}).status, 0);
  Pixels whole = picture("News.Ans.png");
  ASSERT_GT(whole.height, kScreenHeight);
  // The bulletin's last line end leaves the cursor on the screen's last row,
  // below the bulletin's last 24 rows.
  const std::size_t row_bytes = static_cast<std::size_t>(whole.width) * kCellHeight;
  EXPECT_TRUE(std::equal(screen.rgb.begin(), screen.rgb.begin() + 24 * row_bytes,
                         whole.rgb.end() - 24 * row_bytes));
  for (int column = 0; column < kColumns; ++column)
    EXPECT_EQ(screen.count_in_cell(column, 24, preview::testing::kBlack, kCellWidth), kCell)
        << column;
  // The prompt in bright blue on the row above.
  EXPECT_GT(screen.count_in_cell(20, 23, preview::testing::kBrightBlue, kCellWidth), 0);
}

TEST_F(Snapshot, AfterTheQuestionTheTitleScreenWithTheAnswer) {
  struct Case {
    std::string keys;
    bool bulletin;
  } cases[] = {{"N\n", false}, {"\n", false}, {"J\n", true}};
  for (const Case& c : cases) {
    const auto run = host(false, {"--snapshot", "asked.png"}, {"News", "ASK"}, c.keys);
    ASSERT_EQ(run.status, 0) << run.errors;
    Pixels screen = picture("asked.png");
    ASSERT_EQ(screen.height, kScreenHeight);
    // The bulletin's last page has its footer near the bottom; the title
    // screen leaves the lower rows black.
    int lit_in_lower_rows = 0;
    for (int row = 16; row < 24; ++row)
      for (int column = 0; column < kColumns; ++column)
        lit_in_lower_rows +=
            kCell - screen.count_in_cell(column, row, preview::testing::kBlack, kCellWidth);
    EXPECT_EQ(lit_in_lower_rows > 0, c.bulletin) << c.keys;
    if (c.bulletin) continue;
    // The question's row, in the terminal's grey, right below the title box.
    int question_row = -1;
    for (int row = 0; row < 16 && question_row < 0; ++row)
      for (int column = 0; column < kColumns; ++column)
        if (screen.count_in_cell(column, row, preview::testing::kGrey, kCellWidth) > 0)
          question_row = row;
    EXPECT_GT(question_row, 5) << c.keys;
  }
}

TEST_F(Snapshot, APathThatCannotBeWrittenStopsTheRunBeforeTheCallerSeesAnything) {
  fs::create_directory("a-folder.png");
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {"missing/last.png", "No such file or directory"},
      {"a-folder.png", "Is a directory"},
  };
  for (const Case& c : cases) {
    const auto run = host(true, {"--snapshot", c.path}, {"News"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors,
              "pex-host: cannot write the snapshot " + c.path + ": " + c.message + "\n");
  }
  // A run that cannot start shows nothing and gets no picture.
  const auto unstarted = run_to_end({PEX_HOST_BINARY, "--snapshot", "none.png", "missing.so"});
  EXPECT_EQ(unstarted.status, 2);
  EXPECT_FALSE(fs::exists("none.png"));
}

// libansilove and the libraries of its pictures are loaded only by a run that
// draws a snapshot: a run without one (a door's above all) starts without.
TEST_F(Snapshot, OnlyARunWithASnapshotLoadsTheDrawing) {
  for (bool snapshot : {false, true}) {
    std::vector<std::string> command = {PEX_HOST_BINARY, "--textfiles", "./", "--system", "./"};
    if (snapshot) command.insert(command.end(), {"--snapshot", "waiting.png"});
    command.insert(command.end(), {KX_ND_MODULE, "News"});
    kx::testing::ChildProcess run(command);
    ASSERT_TRUE(run.wait_for_output("Weiter mit <Enter>", std::chrono::seconds(10)))
        << run.errors();
    const std::string maps = kx::testing::read_file("/proc/" + std::to_string(run.pid()) + "/maps");
    EXPECT_EQ(maps.find("libansilove") != std::string::npos, snapshot);
    EXPECT_EQ(maps.find("kx-snapshot.so") != std::string::npos, snapshot);
    run.close_input();
    EXPECT_EQ(run.wait_exit(std::chrono::seconds(10)), 0) << run.errors();
  }
}

}  // namespace
}  // namespace kx::host
