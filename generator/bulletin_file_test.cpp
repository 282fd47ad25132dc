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
  bulletin.close();
  EXPECT_EQ(files.contents("out"), "one");
  EXPECT_EQ(status.pending(), ENOSPC);
  EXPECT_EQ(files.operations(), (std::vector<std::string>{"create out", "write out", "write out"}));
  EXPECT_FALSE(guard(IoStatus{}, "anything"));
}

}  // namespace
}  // namespace kx::news
