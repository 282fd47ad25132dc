// The disk's room shared by two bulletins of one source written at once:
// the second takes room only while the first keeps all it may still take,
// so that the first finds the room it would find with the second written
// after it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "generator/file_system.h"

namespace kx::news {

class RoomGate {
 public:
  // room: what new files may take, as the disk told before either began;
  // the first bulletin takes at most most_per_byte (at least 1) bytes for
  // each of the source_bytes of its source, and end_bytes for its end.
  RoomGate(std::uint64_t room, std::uint64_t source_bytes, std::uint64_t most_per_byte,
           std::uint64_t end_bytes)
      : room_(room),
        source_bytes_(source_bytes),
        most_per_byte_(most_per_byte),
        end_bytes_(end_bytes) {}
  RoomGate(const RoomGate&) = delete;
  RoomGate& operator=(const RoomGate&) = delete;

  // The first bulletin's file, whose writes are counted. The gate must
  // outlive it.
  std::unique_ptr<OutputFile> count(std::unique_ptr<OutputFile> file);
  // The second bulletin's file, whose writes wait while they would leave
  // the first less than it may still take. The gate must outlive it.
  std::unique_ptr<OutputFile> hold(std::unique_ptr<OutputFile> file);
  // The first bulletin holds the source's text up to offset of the file as
  // stored (UINT64_MAX: all of it); offsets come in order.
  void first_holds_up_to(std::uint64_t offset);
  // From now on no write waits.
  void open();

 private:
  class CountedFile;
  class HeldFile;
  // Returns once the second bulletin may hold total bytes.
  void wait_for_room(std::uint64_t total);
  bool has_room(std::uint64_t total) const;

  const std::uint64_t room_;
  const std::uint64_t source_bytes_;
  const std::uint64_t most_per_byte_;
  const std::uint64_t end_bytes_;
  std::atomic<std::uint64_t> first_written_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t first_holds_ = 0;
  bool open_ = false;
};

}  // namespace kx::news
