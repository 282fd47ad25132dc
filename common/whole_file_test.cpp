/*
 * Replaces files in a scratch folder and checks what is left: the content, the permissions and the
 * list of names. The list matters because the new bytes go to a hidden file first, which must be
 * gone after success and failure alike.
 */
#include "common/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/files.h"

namespace kx {
namespace {

using testing::ScratchFolder;

// What the folder holds, by name.
std::vector<std::string> entries(const ScratchFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    names.push_back(entry.path().filename().string());
  // The directory iterator gives no fixed order, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceWholeFile, ReplacesTheFileAndLeavesNothingElse) {
  ScratchFolder folder;
  folder.write("record", "old");
  const std::string path = folder.folder() + "record";
  ASSERT_EQ(replace_whole_file(path, "new"), 0);
  EXPECT_EQ(folder.read("record"), "new");
  EXPECT_EQ(entries(folder), std::vector<std::string>{"record"});
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The umask can only be read by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // A umask of 022 gives 0644. The 0600 that mkostemp sets would show up here if it were left.
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(ReplaceWholeFile, ALinkUnderTheNameIsReplacedAndItsTargetKept) {
  ScratchFolder folder;
  folder.write("target", "kept");
  std::filesystem::create_symlink(folder.path() / "target", folder.path() / "record");
  // rename replaces the link itself and does not follow it.
  ASSERT_EQ(replace_whole_file(folder.folder() + "record", "new"), 0);
  EXPECT_EQ(folder.read("target"), "kept");
  EXPECT_FALSE(std::filesystem::is_symlink(folder.path() / "record"));
  EXPECT_EQ(folder.read("record"), "new");
}

TEST(ReplaceWholeFile, AFailureLeavesTheOldStateAndNoHiddenFile) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "dir");
  // A file cannot be renamed over a folder. This fails in the last step, when the hidden file is
  // already written and has to be removed.
  EXPECT_NE(replace_whole_file(folder.folder() + "dir", "new"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "dir"));
  EXPECT_EQ(entries(folder), std::vector<std::string>{"dir"});
  // Here the first step fails: there is no folder to create the hidden file in.
  EXPECT_EQ(replace_whole_file(folder.folder() + "missing/record", "new"), ENOENT);
}

}  // namespace
}  // namespace kx
