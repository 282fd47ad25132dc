/*
 * Reads a source in buffered blocks, cuts it into lines, and passes bulletin text to an output
 * file. Both classes keep a reference to an IoStatus, which must outlive them, and record their
 * errors there. at_end and read_line get their bytes through fill, and guard turns a recorded
 * error into a value for the caller.
 */
#include "io.h"

#include <cstring>

namespace kx {
namespace {

// The bytes that stop a line: CR, LF and the end-of-text byte.
constexpr auto kStopsLine = [] {
  std::array<bool, 256> stops{};
  stops['\r'] = stops['\n'] = stops[0x1A] = true;
  return stops;
}();

}  // namespace

Checked guard(const IoStatus& status, std::string_view location) {
  if (status.pending() == 0) return std::nullopt;
  return IoFailure{status.pending(), std::string(location)};
}

SourceFile::SourceFile(std::unique_ptr<InputFile> file, IoStatus& status)
    : file_(std::move(file)), status_(status) {}

bool SourceFile::fill() {
  // Unread bytes must be used up first, because a read overwrites the buffer from its front.
  if (start_ < end_) return true;
  if (ended_ || status_.pending()) return false;
  ReadResult got = file_->read(buffer_.data(), buffer_.size());
  if (got.error) {
    status_.fail(got.error);
    return false;
  }
  start_ = 0;
  end_ = got.size;
  if (got.size == 0) ended_ = true;
  return got.size > 0;
}

bool SourceFile::at_end() {
  if (status_.pending() || !fill()) return true;
  return buffer_[start_] == kEndOfText;
}

void SourceFile::read_line(Line& line) {
  line.clear();
  while (fill()) {
    const char* begin = buffer_.data() + start_;
    std::size_t available = end_ - start_;
    std::size_t n = 0;
    while (n < available && !kStopsLine[static_cast<unsigned char>(begin[n])]) ++n;
    line.append({begin, n});
    start_ += n;
    // The block ended before the line did: "ab" and then "c\n" give "abc".
    if (start_ == end_) continue;
    char stop = buffer_[start_];
    if (stop == kEndOfText) return;  // stays in place: the file ends there
    ++start_;
    // The CR may be the buffer's last byte, so fill runs before the look for LF; otherwise a split
    // CR LF would add an empty line.
    if (stop == '\r' && fill() && buffer_[start_] == '\n') ++start_;
    return;
  }
}

void SourceFile::rewind() {
  if (status_.pending()) return;
  // Without this, the next fill would hand out bytes from before the rewind.
  start_ = end_ = 0;
  ended_ = false;
  if (int error = file_->rewind()) status_.fail(error);
}

void SourceFile::close() {
  if (status_.pending()) return;
  if (int error = file_->close()) status_.fail(error);
}

BulletinFile::BulletinFile(std::unique_ptr<OutputFile> file, IoStatus& status)
    : file_(std::move(file)), status_(status) {}

void BulletinFile::write(std::string_view text) {
  if (status_.pending() || text.empty()) return;
  if (int error = file_->write(text)) status_.fail(error);
}

void BulletinFile::flush() {
  if (status_.pending()) return;
  if (int error = file_->flush()) status_.fail(error);
}

void BulletinFile::close() {
  if (status_.pending()) return;
  // Closing can fail as well, so a guard after it still matters.
  if (int error = file_->close()) status_.fail(error);
}

}  // namespace kx
