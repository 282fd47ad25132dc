/*
 * Checks a BulletinFile against a file system in memory that records operations and can make a
 * chosen one fail, so the tests see both the bytes and the number of writes. Two tests run without
 * a buffer, where each text is a write of its own; the other two use 1024 bytes and check order,
 * batching and the loss of a later buffer. Once a write fails, its error stays in the shared
 * IoStatus and the file gets no further operation.
 */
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
  // The failed write is recorded too, but "three", the commit and the close leave no entry.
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
  // Leaving the scope without a commit discards the half-written file.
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

// Texts, pieces built in place and texts larger than the buffer reach the
// file in order, in few writes, none of them larger than the buffer but the
// one text that is.
TEST(BulletinFile, BufferedWritesReachTheFileWholeAndInOrder) {
  MemoryFileSystem files;
  IoStatus status;
  BulletinFile bulletin(files.create("out").file, status, 1024);
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    const std::string text = "line " + std::to_string(i);
    bulletin.write_line(text);
    char* piece = bulletin.begin_piece();
    piece[0] = '<';
    piece[1] = '>';
    bulletin.end_piece(piece + 2);
    expected += text + "\r\n<>";
  }
  const std::string large(3000, 'x');
  bulletin.write(large);
  expected += large;
  bulletin.write("end");
  expected += "end";
  bulletin.commit();
  bulletin.close();
  EXPECT_EQ(status.pending(), 0);
  EXPECT_EQ(files.contents("out"), expected);
  const std::vector<std::string>& operations = files.operations();
  EXPECT_EQ(operations.front(), "create out");
  EXPECT_EQ(operations.back(), "close out");
  // The loop makes 1090 bytes, the large text 3000 and the end 3: for 4093 bytes the limit is 2 +
  // 4 + 2 = 8 operations, where one write for each text would take over 200.
  EXPECT_LE(operations.size(), 2 + expected.size() / 1000 + 2);
}

TEST(BulletinFile, ABufferedWriteThatFailsDropsTheRest) {
  MemoryFileSystem files;
  files.fail_operation(2, ENOSPC);  // create, the first full buffer, then the second
  IoStatus status;
  BulletinFile bulletin(files.create("out").file, status, 1024);
  for (int i = 0; i < 1000; ++i) bulletin.write_line("0123456789");
  EXPECT_EQ(status.pending(), ENOSPC);
  bulletin.flush();
  bulletin.commit();
  // A line of 12 bytes is not split between two buffers: 1024 % 12 is 4, so the first write
  // carries 1020 bytes, or 85 lines.
  EXPECT_EQ(files.unfinished("out")->size(), 1024u - 1024u % 12u);
  bulletin.close();
  EXPECT_EQ(files.operations().size(), 3u) << "nothing reaches the file once a write failed";
}

}  // namespace
}  // namespace kx::news
