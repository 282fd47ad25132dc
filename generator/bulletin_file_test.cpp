#include "generator/bulletin_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "generator/testing/memory_file_system.h"

namespace kx::news {
namespace {

using testing::MemoryFileSystem;

TEST(BulletinFile, WritesNothingOnceAFailureIsPending) {
  MemoryFileSystem files;
  files.fail_operation(2, ENOSPC);  // create, write, then the failing write
  IoStatus status;
  BulletinFile bulletin(files.create("out").file, status);
  bulletin.write("one");
  bulletin.write("two");
  bulletin.write("three");
  bulletin.commit();
  bulletin.close();
  EXPECT_EQ(files.unfinished("out"), "one");
  EXPECT_FALSE(files.contents("out"));
  EXPECT_EQ(status.pending(), ENOSPC);
  EXPECT_EQ(files.operations(), (std::vector<std::string>{"create out", "write out", "write out"}));
  EXPECT_FALSE(guard(IoStatus{}, "anything"));
}

TEST(BulletinFile, TakesThePlaceOfTheOldFileOnlyWhenCommitted) {
  MemoryFileSystem files;
  files.add_file("out", "old");
  IoStatus status;
  {
    BulletinFile unfinished(files.create("out").file, status);
    unfinished.write("half");
    EXPECT_EQ(files.contents("out"), "old");
  }
  EXPECT_EQ(files.contents("out"), "old");
  EXPECT_EQ(files.unfinished_count(), 0u);
  {
    BulletinFile complete(files.create("out").file, status);
    complete.write("new");
    complete.commit();
    EXPECT_EQ(files.contents("out"), "new");
    complete.close();
  }
  EXPECT_EQ(files.contents("out"), "new");
  EXPECT_EQ(status.pending(), 0);
}

}  // namespace
}  // namespace kx::news
