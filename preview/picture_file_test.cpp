/*
 * Tests the writing of whole files against real folders: a successful write replaces the old
 * content, and a failed one leaves the old file and no partial file beside it. The folder's list
 * of names is compared as well as the content, which shows leftovers of a write.
 */
#include "preview/picture_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "testing/files.h"

namespace kx::preview {
namespace {

namespace fs = std::filesystem;

using kx::testing::file_names_in;

TEST(WriteWholeFile, ReplacesTheOldFileWholeAndIsReadableAsTheMaskAllows) {
  kx::testing::ScratchFolder folder;
  const std::string path = folder.folder() + "News.Ans.png";
  folder.write("News.Ans.png", "old picture");
  // The mask belongs to the whole process, so it is put back before the first assertion can leave
  // the test. With 022, a new file of mode 0666 becomes 0644.
  const mode_t old_mask = ::umask(022);
  const auto problem = write_whole_file(path, "new picture");
  ::umask(old_mask);
  ASSERT_FALSE(problem) << problem->message;
  EXPECT_EQ(kx::testing::read_file(path), "new picture");
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(file_names_in(folder.path()), std::vector<std::string>{"News.Ans.png"});

  // A name without a folder goes into the current one.
  kx::testing::ScopedCurrentFolder inside(folder.path());
  EXPECT_FALSE(write_whole_file("plain.png", "x"));
  EXPECT_EQ(kx::testing::read_file(folder.path() / "plain.png"), "x");
}

TEST(WriteWholeFile, AFailureLeavesTheOldFileAndNoPart) {
  kx::testing::ScratchFolder folder;
  fs::create_directory(folder.path() / "a-folder.png");
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {folder.folder() + "missing/x.png", "No such file or directory"},
      {folder.folder() + "a-folder.png", "Is a directory"},
      {folder.folder(), "names no file"},
      {"", "names no file"},
  };
  for (const Case& c : cases) {
    auto problem = write_whole_file(c.path, "bytes");
    ASSERT_TRUE(problem) << c.path;
    EXPECT_EQ(problem->message, c.message) << c.path;
    // The check alone must give the same message as the write, so that a run can refuse the path
    // early.
    EXPECT_EQ(check_writable_path(c.path)->message, c.message) << c.path;
  }
  EXPECT_EQ(file_names_in(folder.path()), std::vector<std::string>{"a-folder.png"});
}

TEST(WriteWholeFile, AFullDiskLeavesTheOldPictureWhole) {
  kx::testing::ScratchFolder folder;
  const fs::path disk = folder.path() / "disk";
  fs::create_directory(disk);
  // Mounting needs rights that a normal user lacks, so the test is skipped without them.
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  const std::string path = (disk / "News.Ans.png").string();
  kx::testing::write_file(path, "old picture");
  // 1 MiB cannot fit on the 64 KiB disk, so the write fails part of the way.
  auto problem = write_whole_file(path, std::string(1024 * 1024, 'p'));
  // Content and names are read before the unmount, which discards them; the assertions wait until
  // after it, so a failing one cannot leave the disk mounted.
  const std::string left = kx::testing::read_file(path);
  const std::vector<std::string> names = file_names_in(disk);
  ::umount(disk.c_str());
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->message, "No space left on device");
  EXPECT_EQ(left, "old picture");
  EXPECT_EQ(names, std::vector<std::string>{"News.Ans.png"});
}

}  // namespace
}  // namespace kx::preview
