/*
 * Gathers a bulletin's text in one buffer, the window that the sink's writers fill, and hands it
 * to the output file in large pieces. Whatever touches the file empties the buffer first, so bytes
 * arrive in the order written. The first error stays in the shared status, and from then on file
 * operations are skipped.
 */
#include "generator/bulletin_file.h"

namespace kx::news {

BulletinFile::BulletinFile(std::unique_ptr<OutputFile> file, IoStatus& status,
                           std::size_t buffer_size)
    : file_(std::move(file)), status_(status) {
  // A buffer too small for a piece would not be one.
  if (buffer_size < kPieceRoom) return;
  buffer_ = std::make_unique_for_overwrite<char[]>(buffer_size);
  buffer_size_ = buffer_size;
  set_window(buffer_.get(), buffer_.get() + buffer_size_);
}

void BulletinFile::write_through(std::string_view text) {
  if (status_.pending() || text.empty()) return;
  if (int error = file_->write(text)) status_.fail(error);
}

// The window starts afresh even after an error, when the text is dropped, so writers still find
// room.
void BulletinFile::empty_buffer() {
  if (!buffer_) return;
  write_through({buffer_.get(), static_cast<std::size_t>(window_next() - buffer_.get())});
  set_window(buffer_.get(), buffer_.get() + buffer_size_);
}

void BulletinFile::overflow(std::string_view text) {
  if (text.empty()) return;
  empty_buffer();
  // Strictly shorter text fits the emptied window; longer text goes straight to the file, behind
  // what was buffered.
  if (text.size() < buffer_size_) {
    write(text);
  } else {
    write_through(text);
  }
}

void BulletinFile::write_whole(std::string_view text) {
  empty_buffer();
  write_through(text);
}

char* BulletinFile::make_room() {
  if (!buffer_) return TextSink::make_room();
  empty_buffer();
  return window_next();
}

void BulletinFile::flush() {
  empty_buffer();
  if (status_.pending()) return;
  if (int error = file_->flush()) status_.fail(error);
}

void BulletinFile::write_at(std::uint64_t offset, std::string_view text) {
  // The range at offset may still lie in the buffer.
  empty_buffer();
  if (status_.pending()) return;
  if (int error = file_->write_at(text, offset)) status_.fail(error);
}

void BulletinFile::commit() {
  empty_buffer();
  if (status_.pending()) return;
  if (int error = file_->commit()) status_.fail(error);
}

void BulletinFile::close() {
  empty_buffer();
  if (status_.pending()) return;
  if (int error = file_->close()) status_.fail(error);
}

}  // namespace kx::news
