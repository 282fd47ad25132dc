/*
 * Checks the lookup against real entries in a scratch folder, so the results depend on the file
 * system telling letter cases apart. The tests cover the spelling asked for, the choice between
 * several matches, entries that are not regular files, and the splitting of a whole path.
 */
#include "host/file_lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "host/test_support.h"

namespace kx::host {
namespace {

using testing::ScratchFolder;

TEST(FindFileIgnoringCase, MatchesWhateverTheLetterCase) {
  ScratchFolder folder;
  folder.write("News.Asc", "bulletin");
  // The first spelling is answered by the direct try, the other three by the scan; all must report
  // the name as stored, not as asked.
  for (const char* asked : {"News.Asc", "News.asc", "NEWS.ASC", "news.asc"}) {
    auto found = find_file_ignoring_case(folder.folder(), asked);
    ASSERT_TRUE(found) << asked;
    EXPECT_EQ(found->name, "News.Asc");
    EXPECT_EQ(found->path, folder.folder() + "News.Asc");
    // "bulletin" is 8 bytes long, which shows that info belongs to the file found.
    EXPECT_EQ(found->info.st_size, 8);
  }
  EXPECT_FALSE(find_file_ignoring_case(folder.folder(), "News.Ans"));
  EXPECT_FALSE(find_file_ignoring_case(folder.folder(), "News"));
  EXPECT_FALSE(find_file_ignoring_case(folder.folder(), ""));
  EXPECT_FALSE(find_file_ignoring_case(folder.folder() + "missing/", "News.Asc"));
}

TEST(FindFileIgnoringCase, ExactNameWinsThenByteOrder) {
  ScratchFolder folder;
  folder.write("news.asc", "lower");
  folder.write("NEWS.ASC", "upper");
  EXPECT_EQ(find_file_ignoring_case(folder.folder(), "news.asc")->name, "news.asc");
  EXPECT_EQ(find_file_ignoring_case(folder.folder(), "NEWS.ASC")->name, "NEWS.ASC");
  // Neither file has this spelling, so byte order decides at the second letter, 'E' before 'e'.
  EXPECT_EQ(find_file_ignoring_case(folder.folder(), "News.Asc")->name, "NEWS.ASC");
}

TEST(FindFileIgnoringCase, OnlyRegularFilesMatch) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "news.asc");
  // A FIFO can be examined with stat without being opened, so the lookup cannot hang on it.
  ASSERT_EQ(mkfifo((folder.path() / "NEWS.ANS").c_str(), 0600), 0);
  EXPECT_FALSE(find_file_ignoring_case(folder.folder(), "News.asc"));
  EXPECT_FALSE(find_file_ignoring_case(folder.folder(), "News.ans"));

  // A link counts as the file it points to.
  folder.write("target.txt", "x");
  std::filesystem::create_symlink(folder.path() / "target.txt", folder.path() / "Link.Asc");
  EXPECT_TRUE(find_file_ignoring_case(folder.folder(), "link.asc"));
  // The scan does list this link, but stat follows it to a target that does not exist and fails,
  // so the entry is passed over.
  std::filesystem::create_symlink(folder.path() / "gone.txt", folder.path() / "Dangling.Asc");
  EXPECT_FALSE(find_file_ignoring_case(folder.folder(), "dangling.asc"));
}

TEST(FindPathIgnoringCase, LooksUpTheLastPartInItsFolder) {
  ScratchFolder folder;
  folder.write("KX-NDH.INI", "DisplayFile=News\n");
  auto found = find_path_ignoring_case(folder.folder() + "kx-ndh.ini");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, folder.folder() + "KX-NDH.INI");
  // The path ends in a slash, which leaves an empty last part and therefore no match.
  EXPECT_FALSE(find_path_ignoring_case(folder.folder()));
  EXPECT_FALSE(find_path_ignoring_case(folder.folder() + "missing/kx-ndh.ini"));
}

}  // namespace
}  // namespace kx::host
