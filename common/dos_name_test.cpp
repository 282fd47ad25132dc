/*
 * Checks the lookup in scratch folders whose entries differ in letter case, in kind or in what a
 * link leads to. Most rules are tried with both values of DosMatch or with the one they concern.
 * The file system must tell letter cases apart, as several spellings of one name stand side by
 * side.
 */
#include "common/dos_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "testing/files.h"

namespace kx {
namespace {

using testing::ScratchFolder;

TEST(FindDosEntry, MatchesWhateverTheLetterCase) {
  ScratchFolder folder;
  folder.write("News.Asc", "bulletin");
  // The first spelling is found by the direct try, the other three only by reading the folder. All
  // four must report the name as it is on disk.
  for (const char* asked : {"News.Asc", "News.asc", "NEWS.ASC", "news.asc"}) {
    auto found = find_dos_entry(folder.folder(), asked, DosMatch::RegularFile);
    ASSERT_TRUE(found) << asked;
    EXPECT_EQ(found->name, "News.Asc");
    EXPECT_EQ(found->path, folder.folder() + "News.Asc");
    // "bulletin" has 8 bytes, so info describes the file that was found.
    EXPECT_EQ(found->info.st_size, 8);
  }
  for (DosMatch match : {DosMatch::RegularFile, DosMatch::AnyEntry}) {
    EXPECT_FALSE(find_dos_entry(folder.folder(), "News.Ans", match));
    // The start of a name is no match: the lengths must be equal.
    EXPECT_FALSE(find_dos_entry(folder.folder(), "News", match));
    EXPECT_FALSE(find_dos_entry(folder.folder(), "", match));
    EXPECT_FALSE(find_dos_entry(folder.folder(), "x/News.Asc", match));
    EXPECT_FALSE(find_dos_entry(folder.folder() + "missing/", "News.Asc", match));
  }
}

TEST(FindDosEntry, ExactSpellingThenARegularFileThenByteOrder) {
  ScratchFolder folder;
  folder.write("news.asc", "lower");
  folder.write("NEWS.ASC", "upper");
  std::filesystem::create_directory(folder.path() / "NEWS.asc");
  for (DosMatch match : {DosMatch::RegularFile, DosMatch::AnyEntry}) {
    EXPECT_EQ(find_dos_entry(folder.folder(), "news.asc", match)->name, "news.asc");
    EXPECT_EQ(find_dos_entry(folder.folder(), "NEWS.ASC", match)->name, "NEWS.ASC");
    // No entry is spelled this way, so all three compete. The folder NEWS.asc is refused or ranks
    // last, and of the two files "NEWS.ASC" comes first, as 'N' sorts before 'n'.
    EXPECT_EQ(find_dos_entry(folder.folder(), "News.Asc", match)->name, "NEWS.ASC");
  }
  // The exact spelling wins even when it is no file; a folder of another
  // spelling never hides a file.
  EXPECT_EQ(find_dos_entry(folder.folder(), "NEWS.asc", DosMatch::AnyEntry)->name, "NEWS.asc");
  std::filesystem::create_directory(folder.path() / "NEWS.TXT");
  folder.write("News.txt", "news");
  // Byte order alone would choose the folder NEWS.TXT, since 'E' sorts before 'e'. Being a regular
  // file counts first.
  EXPECT_EQ(find_dos_entry(folder.folder(), "news.txt", DosMatch::AnyEntry)->name, "News.txt");
  std::filesystem::remove(folder.path() / "News.txt");
  // With the file gone, the folder is the only candidate left.
  EXPECT_EQ(find_dos_entry(folder.folder(), "news.txt", DosMatch::AnyEntry)->name, "NEWS.TXT");
}

TEST(FindDosEntry, RegularFilesOnlyWhenAsked) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "news.asc");
  // A FIFO exists but is no regular file. The lookup only calls stat on it and never opens it, so
  // it cannot hang.
  ASSERT_EQ(mkfifo((folder.path() / "NEWS.ANS").c_str(), 0600), 0);
  EXPECT_FALSE(find_dos_entry(folder.folder(), "News.asc", DosMatch::RegularFile));
  EXPECT_FALSE(find_dos_entry(folder.folder(), "News.ans", DosMatch::RegularFile));
  EXPECT_FALSE(find_dos_entry(folder.folder(), "News.asc", DosMatch::AnyEntry)->regular_file);
  EXPECT_EQ(find_dos_entry(folder.folder(), "News.ans", DosMatch::AnyEntry)->name, "NEWS.ANS");

  // A link counts as the file it points to.
  folder.write("target.txt", "x");
  std::filesystem::create_symlink(folder.path() / "target.txt", folder.path() / "Link.Asc");
  EXPECT_TRUE(find_dos_entry(folder.folder(), "link.asc", DosMatch::RegularFile));
  std::filesystem::create_symlink(folder.path() / "gone.txt", folder.path() / "Dangling.Asc");
  // stat fails on a link without a target, so there is no regular file to report. AnyEntry below
  // falls back on lstat, which finds the link itself.
  EXPECT_FALSE(find_dos_entry(folder.folder(), "dangling.asc", DosMatch::RegularFile));
  EXPECT_EQ(find_dos_entry(folder.folder(), "dangling.asc", DosMatch::AnyEntry)->name,
            "Dangling.Asc");
}

TEST(FindDosEntry, TheCurrentFolderIsTheEmptyOne) {
  ScratchFolder folder;
  folder.write("NEWS.TXT", "x");
  // An empty folder means the process's current one, so the test has to move there.
  testing::ScopedCurrentFolder inside(folder.path());
  auto found = find_dos_entry("", "news.txt", DosMatch::AnyEntry);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, "NEWS.TXT");
}

TEST(FindDosPath, LooksUpTheLastPartInItsFolder) {
  ScratchFolder folder;
  folder.write("KX-NDH.INI", "DisplayFile=News\n");
  auto found = find_dos_path(folder.folder() + "kx-ndh.ini", DosMatch::RegularFile);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, folder.folder() + "KX-NDH.INI");
  // The folder's path ends in a slash, which leaves an empty last part.
  EXPECT_FALSE(find_dos_path(folder.folder(), DosMatch::RegularFile));
  EXPECT_FALSE(find_dos_path(folder.folder() + "missing/kx-ndh.ini", DosMatch::RegularFile));
}

}  // namespace
}  // namespace kx
