#include "generator/room_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "generator/testing/memory_file_system.h"

namespace kx::news {
namespace {

using testing::MemoryFileSystem;

TEST(RoomGate, WritesPastTheRoomWaitForTheGateToOpen) {
  MemoryFileSystem files;
  RoomGate gate(4);
  Opened<OutputFile> created = files.create("News.Ans");
  ASSERT_EQ(created.error, 0);
  std::unique_ptr<OutputFile> file = gate.hold(std::move(created.file));
  EXPECT_EQ(file->write("abc"), 0);
  EXPECT_EQ(file->write("d"), 0);
  EXPECT_EQ(file->write_at("A", 0), 0);
  EXPECT_EQ(files.unfinished("News.Ans"), "Abcd");
  std::atomic<bool> written = false;
  std::thread writer([&] {
    EXPECT_EQ(file->write("e"), 0);
    written = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(written);
  EXPECT_EQ(files.unfinished("News.Ans"), "Abcd");
  gate.open();
  writer.join();
  EXPECT_EQ(file->write("f"), 0);
  EXPECT_EQ(file->commit(), 0);
  EXPECT_EQ(files.contents("News.Ans"), "Abcdef");
}

}  // namespace
}  // namespace kx::news
