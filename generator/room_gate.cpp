#include "generator/room_gate.h"

#include <string_view>

namespace kx::news {

class RoomGate::HeldFile final : public OutputFile {
 public:
  HeldFile(RoomGate& gate, std::unique_ptr<OutputFile> file)
      : gate_(gate), file_(std::move(file)) {}

  int write(std::string_view bytes) override {
    written_ += bytes.size();
    if (written_ > gate_.bytes_) gate_.wait_for_room(written_);
    return file_->write(bytes);
  }
  // Over bytes written before: no new room.
  int write_at(std::string_view bytes, std::uint64_t offset) override {
    return file_->write_at(bytes, offset);
  }
  int flush() override { return file_->flush(); }
  int commit() override { return file_->commit(); }
  int close() override { return file_->close(); }

 private:
  RoomGate& gate_;
  std::unique_ptr<OutputFile> file_;
  std::uint64_t written_ = 0;
};

std::unique_ptr<OutputFile> RoomGate::hold(std::unique_ptr<OutputFile> file) {
  return std::make_unique<HeldFile>(*this, std::move(file));
}

void RoomGate::open() {
  {
    const std::lock_guard lock(mutex_);
    open_ = true;
  }
  opened_.notify_all();
}

void RoomGate::wait_for_room(std::uint64_t total) {
  std::unique_lock lock(mutex_);
  opened_.wait(lock, [this, total] { return open_ || total <= bytes_; });
}

}  // namespace kx::news
