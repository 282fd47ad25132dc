// kx-preview as a sysop runs it: on the bulletins that kx-news writes from
// the shipped examples, and on files that are no bulletin.
#include "preview/preview_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "preview/testing/example_bulletins.h"
#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/text_checks.h"

namespace kx::preview {
namespace {

namespace fs = std::filesystem;
using kx::testing::run_to_end;
using testing::decode_png;
using testing::Pixels;

// Pixels of one cell. Where the counts of a text colour and of black add up to this, the cell
// holds no third colour.
constexpr int kCell = kCellWidth * kCellHeight;

// Empty lines stay, so an index is the line's number in the file, from 0. Text after the last \r\n
// is a line too, but a final \r\n adds no empty one. For a last piece without a line end, end + 2
// lies past the size and ends the loop.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

class ExampleBulletins : public ::testing::Test {
 protected:
  Pixels picture(const std::string& name) const { return examples_.picture(name); }
  // The screen row and column of text in News.Asc, whose 0x0C line end puts
  // its first line of text on the second row.
  std::pair<int, int> asc_cell_of(std::string_view text) const {
    // The byte index serves as the screen column, which cannot hold for a line with escape
    // sequences before the text. That is why the test of News.Ans looks its cells up in News.Asc
    // as well.
    const auto lines = split_lines(examples_.folder().read("News.Asc"));
    for (std::size_t row = 0; row < lines.size(); ++row) {
      if (auto column = lines[row].find(text); column != std::string::npos)
        return {static_cast<int>(row), static_cast<int>(column)};
    }
    // A helper that returns a value cannot use ASSERT, so the failure is recorded and the first
    // cell returned.
    ADD_FAILURE() << "no " << text;
    return {0, 0};
  }
  std::size_t lines_of(const std::string& name) const {
    const std::string bytes = examples_.folder().read(name);
    std::size_t count = 0;
    // Counts line ends, so text after the last one would not be counted.
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
         at = bytes.find("\r\n", at + 2))
      ++count;
    return count;
  }

  // GoogleTest makes a new fixture object for each test, so examples_ is built again for each one.
  testing::ExampleBulletins examples_{KX_NEWS_BINARY, EXAMPLES_DIR};
};

TEST_F(ExampleBulletins, TheAnsiBulletinAsACallerSeesIt) {
  const auto run = run_to_end({KX_PREVIEW_BINARY, "News.Ans"});
  ASSERT_EQ(run.status, 0) << run.errors;
  Pixels pixels = picture("News.Ans.png");
  EXPECT_EQ(run.output,
            "kx-preview: News.Ans.png (720 x " + std::to_string(pixels.height) + " pixels)\n");
  // 80 columns in 720 pixels: a cell must be 9 pixels wide for this and the output above to hold.
  EXPECT_EQ(pixels.width, 80 * kCellWidth);
  // One row for each line: News.Ans begins with a clear, not a line end.
  EXPECT_EQ(pixels.height, static_cast<int>(lines_of("News.Ans")) * kCellHeight);

  // The first header's frame corner "┌", in the first row, in bright blue.
  const auto [corner_row, corner_column] = asc_cell_of("\xDA\xC4");
  // News.Asc has an empty row on top that News.Ans lacks, so a cell found in row 1 there is in row
  // 0 here. The row - 1 below does the same.
  ASSERT_EQ(corner_row, 1);
  const int blue = pixels.count_in_cell(corner_column, 0, testing::kBrightBlue, kCellWidth);
  EXPECT_GT(blue, 10);
  EXPECT_EQ(blue + pixels.count_in_cell(corner_column, 0, testing::kBlack, kCellWidth), kCell);
  // "neue Spiele" between highlight markers: bright red (HILIGHT=HROT).
  const auto [row, column] = asc_cell_of("neue Spiele");
  // "neue Spiele" has 11 characters; number 4, counted from 0, is the blank, which has no red
  // pixels to find.
  for (int letter = 0; letter < 11; ++letter) {
    if (letter == 4) continue;  // the space
    const int red = pixels.count_in_cell(column + letter, row - 1, testing::kBrightRed, kCellWidth);
    EXPECT_GT(red, 5) << letter;
    EXPECT_EQ(red + pixels.count_in_cell(column + letter, row - 1, testing::kBlack, kCellWidth),
              kCell)
        << letter;
  }
  // Where nothing is written the background is black.
  for (int r : {0, row - 1, pixels.height / kCellHeight - 1})
    EXPECT_EQ(pixels.count_in_cell(79, r, testing::kBlack, kCellWidth), kCell) << r;
  // The host codes leave no glyph: the prompt line ends at its text.
  const int last_row = pixels.height / kCellHeight - 1;
  EXPECT_GT(pixels.count_in_cell(20, last_row, testing::kBrightBlue, kCellWidth), 0);
  EXPECT_EQ(pixels.count_in_cell(39, last_row, testing::kBlack, kCellWidth), kCell);
}

TEST_F(ExampleBulletins, TheReadmesPictureIsTheExamplesOfToday) {
  ASSERT_EQ(run_to_end({KX_PREVIEW_BINARY, "News.Ans"}).status, 0);
  auto shown = decode_png(kx::testing::read_file(fs::path(DOCS_DIR) / "News.Ans.png"));
  ASSERT_TRUE(shown);
  Pixels drawn = picture("News.Ans.png");
  // Compares decoded pixels, not the bytes of the files, so a PNG that is only compressed in
  // another way still passes.
  EXPECT_TRUE(shown->width == drawn.width && shown->height == drawn.height &&
              shown->rgb == drawn.rgb)
      << "docs/News.Ans.png is out of date: make demo, then copy build/demo/News.Ans.png there";
}

TEST_F(ExampleBulletins, TheAsciiBulletinInTheTerminalsGrey) {
  const auto run = run_to_end({KX_PREVIEW_BINARY, "-o", "ascii.png", "News.Asc"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_FALSE(fs::exists("News.Asc.png"));
  Pixels pixels = picture("ascii.png");
  // The line that 0x02 0x0C begin stays empty, as on the caller's screen.
  EXPECT_EQ(pixels.height, static_cast<int>(lines_of("News.Asc")) * kCellHeight);
  for (int column = 0; column < 80; ++column)
    EXPECT_EQ(pixels.count_in_cell(column, 0, testing::kBlack, kCellWidth), kCell) << column;
  // No row - 1 here: the picture is of News.Asc itself, so its rows agree with the lines of the
  // file.
  const auto [row, column] = asc_cell_of("\xDA\xC4");
  const int grey = pixels.count_in_cell(column, row, testing::kGrey, kCellWidth);
  EXPECT_GT(grey, 10);
  EXPECT_EQ(grey + pixels.count_in_cell(column, row, testing::kBlack, kCellWidth), kCell);
  // The prompt's last character is the one before 0x01: nothing is drawn for
  // the byte itself.
  const auto [prompt_row, prompt_column] = asc_cell_of("weitermachen\x01");
  // "weitermachen" has 12 letters: + 11 is its last one, + 12 the cell where 0x01 would show.
  EXPECT_GT(pixels.count_in_cell(prompt_column + 11, prompt_row, testing::kGrey, kCellWidth), 0);
  EXPECT_EQ(pixels.count_in_cell(prompt_column + 12, prompt_row, testing::kBlack, kCellWidth),
            kCell);
}

TEST_F(ExampleBulletins, ANewPictureReplacesTheOldOneWhole) {
  // The old content is no PNG, so the decoding below succeeds only if it was replaced.
  kx::testing::write_file("News.Ans.png", "old picture");
  ASSERT_EQ(run_to_end({KX_PREVIEW_BINARY, "News.Ans"}).status, 0);
  EXPECT_TRUE(decode_png(kx::testing::read_file("News.Ans.png")));
  struct stat info;
  ASSERT_EQ(::stat("News.Ans.png", &info), 0);
  // umask can be read only by setting it, so it is set to 0 for a moment and put back at once.
  // With a mask of 022 the picture must have mode 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);
}

TEST(KxPreview, InputItCannotDrawGetsAMessageAndNoPicture) {
  kx::testing::ScratchFolder folder;
  kx::testing::ScopedCurrentFolder inside(folder.path());
  kx::testing::write_file("ok.ans", "\x1B[1;31mrot\r\n");
  kx::testing::write_file("empty.ans", "");
  // The file is not empty but its screen is: 0x02 is dropped and 0x01 shows nothing. So it passes
  // the check of the size and fails only when it is drawn.
  kx::testing::write_file("codes.ans", "\x02\x01");
  // Two moves down by 9999 rows each put the x far beyond the limit of 5000 rows, with a file of a
  // few bytes.
  kx::testing::write_file("tall.ans", "\x1B[9999B\x1B[9999Bx");
  fs::create_directory("folder.ans");
  // Nothing writes to this FIFO, so an open that waits for a writer would hang the test.
  ASSERT_EQ(::mkfifo("fifo.ans", 0644), 0);
  // Taken after the inputs are made and compared after each case, so a picture or a temporary file
  // left behind in the folder fails that case.
  const std::vector<std::string> before = kx::testing::file_names_in(folder.path());
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string errors;
  } cases[] = {
      {{"missing.ans"}, 1, "kx-preview: missing.ans: No such file or directory\n"},
      {{"folder.ans"}, 1, "kx-preview: folder.ans: is a folder, not a display file\n"},
      {{"empty.ans"}, 1, "kx-preview: empty.ans: is empty\n"},
      {{"fifo.ans"}, 1, "kx-preview: fifo.ans: is not a regular file\n"},
      {{"codes.ans"},
       1,
       "kx-preview: codes.ans: libansilove refused to draw it: File format error.\n"},
      {{"tall.ans"}, 1, "kx-preview: tall.ans: too long to draw: more than 5000 rows\n"},
      {{"-o", "missing/x.png", "ok.ans"},
       1,
       "kx-preview: ok.ans: cannot write missing/x.png: No such file or directory\n"},
      {{"-o", "folder.ans", "ok.ans"},
       1,
       "kx-preview: ok.ans: cannot write folder.ans: Is a directory\n"},
      {{"-o", "ok.ans", "ok.ans"},
       2,
       "kx-preview: ok.ans is the display file itself; name another with -o\n"},
      {{}, 2, "kx-preview: no display file given\nTry 'kx-preview --help'.\n"},
      {{"-o"}, 2, "kx-preview: -o needs a file name\nTry 'kx-preview --help'.\n"},
      {{"--colour", "ok.ans"},
       2,
       "kx-preview: unknown option --colour\nTry 'kx-preview --help'.\n"},
      {{"ok.ans", "empty.ans"},
       2,
       "kx-preview: one display file at a time\nTry 'kx-preview --help'.\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> command = {KX_PREVIEW_BINARY};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const auto run = run_to_end(command);
    EXPECT_EQ(run.status, c.status) << c.errors;
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.output, "") << c.errors;
    EXPECT_EQ(kx::testing::file_names_in(folder.path()), before) << c.errors;
  }
  const auto help = run_to_end({KX_PREVIEW_BINARY, "--help"});
  EXPECT_EQ(help.status, 0);
  // The expected text is made in the test's own process and language, so the child must come out
  // in the same language.
  EXPECT_EQ(help.output, preview_usage_text());
}

// The usage text follows the locale, and fits the terminal in either
// language.
TEST(KxPreview, TheUsageFollowsTheLocale) {
  kx::testing::ChildOptions german;
  // C.UTF-8 names no language, so the German text can come only from LANGUAGE.
  german.environment = {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "de"}};
  const auto help = run_to_end({KX_PREVIEW_BINARY, "--help"}, "", german);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("  -o, --output FILE  die Datei des Bildes\n"), std::string::npos)
      << help.output;
  kx::testing::expect_usage_laid_out(help.output);
  const auto today = run_to_end({KX_PREVIEW_BINARY, "--help"});
  EXPECT_NE(today.output.find("  -o, --output FILE  the picture's file\n"), std::string::npos)
      << today.output;
  kx::testing::expect_usage_laid_out(today.output);
}

TEST(KxPreview, AFileItsUserMayNotReadIsRefused) {
  kx::testing::ScratchFolder folder;
  const fs::path file = folder.write("News.Ans", "\x1B[1;31mrot\r\n");
  // Everyone may enter the folder and write in it, so the refusal comes from the mode of the file
  // itself.
  fs::permissions(folder.path(), fs::perms::all);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  // Tests run as root, whom no mode stops: the program runs as nobody.
  const std::string setpriv = "/usr/bin/setpriv";
  if (!fs::exists(setpriv)) GTEST_SKIP() << "no " << setpriv;
  const auto run = run_to_end({setpriv, "--reuid=65534", "--regid=65534", "--clear-groups",
                               KX_PREVIEW_BINARY, file.string()});
  // Without the right to change its user, setpriv fails under its own name. kx-preview has not run
  // then, and there is nothing to check.
  if (run.errors.starts_with("setpriv:")) GTEST_SKIP() << run.errors;
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "kx-preview: " + file.string() + ": Permission denied\n");
  EXPECT_FALSE(fs::exists(file.string() + ".png"));
}

}  // namespace
}  // namespace kx::preview
