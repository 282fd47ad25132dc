// The disk's room shared by two bulletins written at once: the second may
// take only so many bytes until the first is in place, so that the first
// finds all the room it can take, as it would with the second written after
// it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "generator/file_system.h"

namespace kx::news {

class RoomGate {
 public:
  // bytes: what the held file may take before open().
  explicit RoomGate(std::uint64_t bytes) : bytes_(bytes) {}
  RoomGate(const RoomGate&) = delete;
  RoomGate& operator=(const RoomGate&) = delete;

  // file, whose writes past the gate's bytes wait for open(); the gate must
  // outlive it.
  std::unique_ptr<OutputFile> hold(std::unique_ptr<OutputFile> file);
  // From now on no write waits.
  void open();

 private:
  class HeldFile;
  // Returns once a file may hold total bytes.
  void wait_for_room(std::uint64_t total);

  const std::uint64_t bytes_;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

}  // namespace kx::news
