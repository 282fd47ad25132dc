/*
 * Reads a text file through one fixed buffer and cuts it into lines, and makes views of a shared
 * file for other readers. Once the buffer is used up, fill() reads over it, so a line handed out
 * in place is gone then. Failures go to the status, and while one is pending fill() starts no new
 * read. Parts read by offsets keep a position of their own, so they do not disturb the reader of
 * the whole file.
 */
#include "generator/source_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/vector_path.h"

namespace kx::news {
std::size_t SourceFile::line_length(const char* begin, std::size_t available) {
  return on_vector_path(
      [&](auto blocks) { return line_length_in_blocks<decltype(blocks)>(begin, available); });
}

SourceFile::SourceFile(std::unique_ptr<InputFile> file, IoStatus& status)
    : file_(std::move(file)), status_(status) {}

bool SourceFile::fill() {
  if (start_ < end_) return true;
  if (ended_ || status_.pending()) return false;
  ReadResult got = file_->read(buffer_.data(), kReadSize);
  if (got.error) {
    status_.fail(got.error);
    return false;
  }
  // Added before end_ changes: after a first read of 65536 bytes the second puts the buffer's
  // start at 65536, and at the file's end position() comes out as its size.
  buffer_offset_ += end_;
  start_ = 0;
  end_ = got.size;
  if (got.size == 0) ended_ = true;
  return got.size > 0;
}

bool SourceFile::at_end_of_buffer() {
  if (status_.pending() || !fill()) return true;
  return buffer_[start_] == kEndOfText;
}

void SourceFile::read_line(Line& line) {
  line.clear();
  while (fill()) {
    const char* begin = buffer_.data() + start_;
    std::size_t n = line_length(begin, end_ - start_);
    line.append({begin, n});
    // Characters past those a line keeps are still passed over here, so the next line starts
    // behind the line end.
    start_ += n;
    if (start_ == end_) continue;
    char stop = buffer_[start_];
    if (stop == kEndOfText) return;  // stays in place: the file ends there
    ++start_;
    // The LF may come only with the next read; without this fill() a CR LF across two reads would
    // give an extra empty line.
    if (stop == '\r' && fill() && buffer_[start_] == '\n') ++start_;
    return;
  }
}

PaddedLine SourceFile::next_line_at_buffer_end() {
  read_line(spill_);
  // Copied into an array that has kLinePadding bytes to spare behind even the longest line.
  std::memcpy(padded_spill_.data(), spill_.data(), spill_.size());
  return {{padded_spill_.data(), spill_.size()}};
}

namespace {

// Bytes of a shared file from one offset to another, read by offsets.
class FilePart final : public InputFile {
 public:
  // An end before start becomes an empty part; otherwise end_ - next_ would wrap round.
  FilePart(InputFile& file, std::uint64_t start, std::uint64_t end)
      : file_(file), next_(start), end_(std::max(start, end)) {}
  ReadResult read(char* buffer, std::size_t capacity) override {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, end_ - next_));
    if (wanted == 0) return {};
    const ReadResult got = file_.read_at(buffer, wanted, next_);
    next_ += got.size;
    return got;
  }
  // A part cannot be read again: SourceFile::rewind() on it brings a failure to the status.
  int rewind() override { return ESPIPE; }
  int close() override { return 0; }

 private:
  InputFile& file_;
  std::uint64_t next_;
  const std::uint64_t end_;
};

}  // namespace

namespace {

class BorrowedFile final : public InputFile {
 public:
  explicit BorrowedFile(InputFile& file) : file_(file) {}
  ReadResult read(char* buffer, std::size_t capacity) override {
    return file_.read(buffer, capacity);
  }
  // Succeeds without moving the shared file, whose other reader keeps its place.
  int rewind() override { return 0; }
  std::uint64_t shared_size() const override { return file_.shared_size(); }
  ReadResult read_at(char* buffer, std::size_t capacity, std::uint64_t offset) override {
    return file_.read_at(buffer, capacity, offset);
  }
  InputFile* stored() override { return file_.stored(); }
  std::unique_ptr<InputFile> text_of(std::unique_ptr<InputFile> part, bool at_file_start) override {
    return file_.text_of(std::move(part), at_file_start);
  }
  int close() override { return 0; }

 private:
  InputFile& file_;
};

}  // namespace

std::unique_ptr<InputFile> borrowed(InputFile& file) {
  return std::make_unique<BorrowedFile>(file);
}

std::unique_ptr<InputFile> read_by_offsets(InputFile& file, std::uint64_t start,
                                           std::uint64_t end) {
  return std::make_unique<FilePart>(file, start, end);
}

std::unique_ptr<InputFile> text_part(InputFile& text, std::uint64_t start, std::uint64_t end,
                                     std::function<void(std::string_view)> see) {
  std::unique_ptr<InputFile> part = read_by_offsets(*text.stored(), start, end);
  if (see) part = std::make_unique<SeenInputFile>(std::move(part), std::move(see));
  return text.text_of(std::move(part), start == 0);
}

SourceFile SourceFile::part(std::uint64_t start, std::uint64_t end) {
  return SourceFile(read_by_offsets(*file_, start, end), status_);
}

SourceFile SourceFile::text_part(std::uint64_t start, std::uint64_t end,
                                 std::function<void(std::string_view)> see) {
  // The full name is needed: inside the class, text_part means the member.
  return SourceFile(kx::news::text_part(*file_, start, end, std::move(see)), status_);
}

void SourceFile::rewind() {
  if (status_.pending()) return;
  start_ = end_ = 0;
  buffer_offset_ = 0;
  // Else fill() would refuse to read after an earlier end of the file.
  ended_ = false;
  if (int error = file_->rewind()) status_.fail(error);
}

void SourceFile::close() {
  if (status_.pending()) return;
  if (int error = file_->close()) status_.fail(error);
}

}  // namespace kx::news
