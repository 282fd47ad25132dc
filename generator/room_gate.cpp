/*
 * Puts wrappers around the files of two bulletins: one adds the size of each write to a sum, the
 * other makes a write wait until that sum, its own bytes and what the first bulletin may still
 * need fit the room together. News of the first's progress, or opening the gate, wakes a waiting
 * write. Counted writes wake none, since they only add to what is taken.
 */
#include "generator/room_gate.h"

#include <string_view>

namespace kx::news {

namespace {

// Hands every call on to the bulletin's own file; a gate's files differ only
// in their writes at the end.
class ForwardedFile : public OutputFile {
 public:
  explicit ForwardedFile(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}

  int write(std::string_view bytes) override { return file_->write(bytes); }
  // Over bytes written before: no new room.
  int write_at(std::string_view bytes, std::uint64_t offset) override {
    return file_->write_at(bytes, offset);
  }
  int flush() override { return file_->flush(); }
  int commit() override { return file_->commit(); }
  int close() override { return file_->close(); }

 private:
  std::unique_ptr<OutputFile> file_;
};

}  // namespace

class RoomGate::CountedFile final : public ForwardedFile {
 public:
  CountedFile(RoomGate& gate, std::unique_ptr<OutputFile> file)
      : ForwardedFile(std::move(file)), gate_(gate) {}

  int write(std::string_view bytes) override {
    gate_.first_written_.fetch_add(bytes.size(), std::memory_order_relaxed);
    return ForwardedFile::write(bytes);
  }

 private:
  RoomGate& gate_;
};

class RoomGate::HeldFile final : public ForwardedFile {
 public:
  HeldFile(RoomGate& gate, std::unique_ptr<OutputFile> file)
      : ForwardedFile(std::move(file)), gate_(gate) {}

  int write(std::string_view bytes) override {
    written_ += bytes.size();
    gate_.wait_for_room(written_);
    return ForwardedFile::write(bytes);
  }

 private:
  RoomGate& gate_;
  std::uint64_t written_ = 0;
};

std::unique_ptr<OutputFile> RoomGate::count(std::unique_ptr<OutputFile> file) {
  return std::make_unique<CountedFile>(*this, std::move(file));
}

std::unique_ptr<OutputFile> RoomGate::hold(std::unique_ptr<OutputFile> file) {
  return std::make_unique<HeldFile>(*this, std::move(file));
}

void RoomGate::first_holds_up_to(std::uint64_t offset) {
  {
    // A waiter that reads the new offset under this mutex also sees what the calling thread added
    // to first_written_ before, although those additions are relaxed.
    const std::lock_guard lock(mutex_);
    first_holds_ = offset;
  }
  changed_.notify_all();
}

void RoomGate::open() {
  {
    const std::lock_guard lock(mutex_);
    open_ = true;
  }
  changed_.notify_all();
}

bool RoomGate::has_room(std::uint64_t total) const {
  // What both have taken, and what the first may still take.
  const std::uint64_t taken = first_written_.load(std::memory_order_relaxed) + total + end_bytes_;
  // Without this return the subtraction below would wrap round to a huge room.
  if (taken > room_) return false;
  const std::uint64_t left = first_holds_ < source_bytes_ ? source_bytes_ - first_holds_ : 0;
  // Dividing avoids a product that could overflow. With room 110, source 10, most 5 and end 10, a
  // total of 50 leaves 50 / 5 = 10 for the 10 bytes and fits; 51 leaves 49 / 5 = 9 and waits until
  // the first holds a byte.
  return left <= (room_ - taken) / most_per_byte_;
}

void RoomGate::wait_for_room(std::uint64_t total) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this, total] { return open_ || has_room(total); });
}

}  // namespace kx::news
