// The news source and the configuration file, read line by line.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "generator/bounded_text.h"
#include "generator/file_system.h"
#include "generator/io_status.h"
#include "generator/line_blocks.h"
#include "generator/padded_line.h"

namespace kx::news {

// The bytes of a file whose parts other threads may read (shared_size() is
// not 0), from start to end (or to its end), as a file of their own read by
// offsets; file must outlive it.
std::unique_ptr<InputFile> read_by_offsets(InputFile& file, std::uint64_t start, std::uint64_t end);
// The same file for another reader of its parts, who neither rewinds nor
// closes it: file must outlive it.
std::unique_ptr<InputFile> borrowed(InputFile& file);
// What text reads of the bytes of text.stored() (not nullptr) from the line
// start start to the line start end (or to the end), as a file of its own
// read by offsets: for another thread while text is read on. see, where
// given, sees those bytes as stored as they are read. text.stored() must
// outlive it.
std::unique_ptr<InputFile> text_part(InputFile& text, std::uint64_t start, std::uint64_t end,
                                     std::function<void(std::string_view)> see = {});

// A file whose bytes someone sees, each read as it comes, until the first
// rewind: what a pass reads of it once.
class SeenInputFile final : public InputFile {
 public:
  using See = std::function<void(std::string_view bytes)>;

  SeenInputFile(std::unique_ptr<InputFile> file, See see)
      : file_(std::move(file)), see_(std::move(see)) {}

  ReadResult read(char* buffer, std::size_t capacity) override {
    const ReadResult got = file_->read(buffer, capacity);
    if (seeing_ && got.error == 0) see_({buffer, got.size});
    return got;
  }
  int rewind() override {
    seeing_ = false;
    return file_->rewind();
  }
  std::uint64_t shared_size() const override { return file_->shared_size(); }
  ReadResult read_at(char* buffer, std::size_t capacity, std::uint64_t offset) override {
    return file_->read_at(buffer, capacity, offset);
  }
  int close() override { return file_->close(); }

 private:
  std::unique_ptr<InputFile> file_;
  See see_;
  bool seeing_ = true;
};

// A text file read line by line: CR, CR LF or a lone LF end a line, a line
// keeps its first 255 characters, and the byte 0x1A ends the file. Memory
// stays fixed whatever the size of the file.
class SourceFile {
 public:
  SourceFile(std::unique_ptr<InputFile> file, IoStatus& status);

  // True when no byte remains, the next byte is 0x1A, or a failure is pending.
  bool at_end() {
    if (start_ < end_ && !status_.pending()) return buffer_[start_] == kEndOfText;
    return at_end_of_buffer();
  }
  // Once at_end(): whether the byte 0x1A ended the text, not the file's end.
  bool ended_by_end_of_text() const { return start_ < end_ && !status_.pending(); }
  // At the end, the line is empty.
  void read_line(Line& line);
  // The same line without a copy where it lies whole in the buffer. The text
  // stays valid until the next call of any other member.
  PaddedLine next_line() { return next_line_by(line_length); }
  // The same on the vector path of Blocks: the pass that runs on a path has
  // the scan built in.
  template <class Blocks>
  PaddedLine next_line() {
    return next_line_by(line_length_in_blocks<Blocks>);
  }
  // The same, copied to to on the way (which needs room for 255 + 128
  // bytes); at_sign tells whether it holds an "@".
  template <class Blocks>
  PaddedLine next_line_copied(char* to, bool& at_sign) {
    const PaddedLine line = next_line_by([to, &at_sign](const char* begin, std::size_t available) {
      return copy_line_to_its_end<Blocks>(begin, available, to, at_sign);
    });
    if (line.text.data() == padded_spill_.data())
      at_sign = !copy_line_in_blocks<Blocks>(line.text, to);
    return line;
  }
  void rewind();
  void close();
  // The file itself, for a reading of its own (the web files').
  InputFile& input() { return *file_; }
  // Where the failures of this source and its parts go.
  IoStatus& status() { return status_; }

  // How many bytes of the file lie in front of the next line.
  std::uint64_t position() const { return buffer_offset_ + start_; }
  // The size of a file whose parts other threads may read (else 0).
  std::uint64_t shared_size() const { return file_->shared_size(); }
  // The file's bytes from start to end (or to its end) as a source of their
  // own, read by offsets, whose failures go to this one's status: for
  // another thread while this one reads on. This one must outlive it.
  SourceFile part(std::uint64_t start, std::uint64_t end);
  // The same for the text of a part of the stored file (input().stored(),
  // not nullptr) from one line start to another: decoded where this one
  // decodes it.
  SourceFile text_part(std::uint64_t start, std::uint64_t end,
                       std::function<void(std::string_view)> see = {});

 private:
  // The length of the text in front of the first CR, LF or end-of-text byte.
  static std::size_t line_length(const char* begin, std::size_t available);
  // Makes at least one byte available unless the file has ended.
  bool fill();
  bool at_end_of_buffer();
  // Inline for the usual line: one whose line end and the byte behind it
  // are in the buffer, so that CR LF needs no read to be told from CR.
  template <class Length>
  PaddedLine next_line_by(Length length) {
    const std::size_t available = end_ - start_;
    if (available > 0) {
      const char* const begin = buffer_.data() + start_;
      const std::size_t n = length(begin, available);
      if (n + 1 < available) {
        const char stop = begin[n];
        start_ += n;
        if (stop != kEndOfText) {
          ++start_;
          if (stop == '\r' && buffer_[start_] == '\n') ++start_;
        }
        return {{begin, std::min(n, Line::capacity)}};
      }
    }
    return next_line_at_buffer_end();
  }
  PaddedLine next_line_at_buffer_end();

  static constexpr std::size_t kReadSize = 64 * 1024;

  std::unique_ptr<InputFile> file_;
  IoStatus& status_;
  std::array<char, kReadSize + kLinePadding> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  std::uint64_t buffer_offset_ = 0;  // of the buffer's first byte in the file
  // A line that next_line could not hand out in place, and its padded copy.
  Line spill_;
  std::array<char, Line::capacity + kLinePadding> padded_spill_;
};

}  // namespace kx::news
