#include "generator/room_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "generator/testing/memory_file_system.h"

namespace kx::news {
namespace {

using testing::MemoryFileSystem;

// A write of the second bulletin on a thread of its own, seen to wait or
// to be done.
class SecondWrite {
 public:
  SecondWrite(OutputFile& file, std::string bytes)
      : thread_([this, &file, bytes] {
          EXPECT_EQ(file.write(bytes), 0);
          done_ = true;
        }) {}
  ~SecondWrite() { thread_.join(); }
  bool waits() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return !done_;
  }

 private:
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

// Room for 110 bytes; the first bulletin takes at most 5 for each of the
// source's 10 bytes, and 10 for its end.
TEST(RoomGate, TheSecondBulletinTakesWhatTheFirstMayNotNeed) {
  MemoryFileSystem files;
  RoomGate gate(110, 10, 5, 10);
  std::unique_ptr<OutputFile> first = gate.count(files.create("News.Asc").file);
  std::unique_ptr<OutputFile> second = gate.hold(files.create("News.Ans").file);
  EXPECT_EQ(second->write(std::string(50, 'n')), 0);
  EXPECT_EQ(second->write_at("N", 0), 0);
  {
    // The first may still take 60 of the 110.
    SecondWrite more(*second, "n");
    EXPECT_TRUE(more.waits());
    // Of four bytes of the source it needs nothing more than it has.
    gate.first_holds_up_to(4);
    EXPECT_FALSE(more.waits());
  }
  // What the first takes leaves the second less.
  EXPECT_EQ(first->write(std::string(20, 'a')), 0);
  {
    SecondWrite more(*second, "n");
    EXPECT_TRUE(more.waits());
    gate.first_holds_up_to(UINT64_MAX);
    EXPECT_FALSE(more.waits());
  }
  {
    SecondWrite more(*second, std::string(30, 'n'));
    EXPECT_TRUE(more.waits());
    // The first is in place: no more waiting.
    gate.open();
    EXPECT_FALSE(more.waits());
  }
  EXPECT_EQ(files.unfinished("News.Asc"), std::string(20, 'a'));
  EXPECT_EQ(files.unfinished("News.Ans"), "N" + std::string(81, 'n'));
}

}  // namespace
}  // namespace kx::news
