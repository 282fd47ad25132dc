#include "door/login_record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/files.h"

namespace kx::door {
namespace {

using kx::testing::ScratchFolder;

const pex::HostStamp kMarch{{1, 3, 124}, {12, 0, 0}};

TEST(LoginRecordFile, MissingFileIsAnEmptyRecordAndStoringCreatesIt) {
  ScratchFolder folder;
  const std::string path = folder.folder() + "pex-host.logins";
  auto empty = load_login_record(path);
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(empty.value().entries.empty());

  auto stored = store_login(path, "Erika", kMarch);
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(folder.read("pex-host.logins"), "2024-03-01 12:00:00 Erika\n");
  // Nothing else is left beside the record but the lock.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"pex-host.logins", "pex-host.logins.lock"}));
}

TEST(LoginRecordFile, StoringKeepsEveryOtherEntryAndDropsDamagedLines) {
  ScratchFolder folder;
  folder.write("logins",
               "2024-02-01 10:00:00 Max\n"
               "kaputt\n"
               "2024-02-01 10:00:00 Erika\n");
  const std::string path = folder.folder() + "logins";
  auto stored = store_login(path, "erika", kMarch);
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(stored.value(), 1u);
  EXPECT_EQ(folder.read("logins"),
            "2024-02-01 10:00:00 Max\n"
            "2024-03-01 12:00:00 erika\n");
}

TEST(LoginRecordFile, FailuresAreReportedAndLeaveTheRecordAsItWas) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "dir");
  // A folder under the record's name, a record under a missing folder.
  EXPECT_FALSE(load_login_record(folder.folder() + "dir"));
  EXPECT_FALSE(store_login(folder.folder() + "dir", "Erika", kMarch));
  auto missing = store_login(folder.folder() + "nowhere/logins", "Erika", kMarch);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("nowhere/logins"), std::string::npos) << missing.error();

  // A lock that another run holds too long.
  folder.write("logins", "2024-02-01 10:00:00 Max\n");
  const std::string path = folder.folder() + "logins";
  const int held = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  // flock locks belong to the open file, so a second open in this process
  // waits for it like another node would.
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  auto locked = store_login(path, "Erika", kMarch, std::chrono::milliseconds(50));
  close(held);
  ASSERT_FALSE(locked);
  EXPECT_NE(locked.error().find("too long"), std::string::npos) << locked.error();
  EXPECT_EQ(folder.read("logins"), "2024-02-01 10:00:00 Max\n");
}

}  // namespace
}  // namespace kx::door
