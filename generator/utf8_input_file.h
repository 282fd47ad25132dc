// A news source written in UTF-8, read as the code page 437 file it stands
// for: line ends, the end-of-text byte and every character count are then the
// same as for a source written in CP437.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "generator/file_system.h"
#include "generator/utf8_decoder.h"

namespace kx::news {

// Marks a file as UTF-8 at its start; it is no text.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Skips a byte-order mark at the start (and again after a rewind). Memory
// stays fixed whatever the size of the file.
class Utf8InputFile final : public InputFile {
 public:
  // Fails with the error number when the system cannot decode UTF-8.
  static Opened<InputFile> wrap(std::unique_ptr<InputFile> file);

  ReadResult read(char* buffer, std::size_t capacity) override;
  int rewind() override;
  InputFile* stored() override { return file_->stored(); }
  // A part at the file's start skips the mark there.
  std::unique_ptr<InputFile> text_of(std::unique_ptr<InputFile> part, bool at_file_start) override;
  int close() override;

 private:
  Utf8InputFile(std::unique_ptr<InputFile> file, std::unique_ptr<Utf8ToCp437> decoder,
                bool at_file_start = true)
      : file_(std::move(file)), decoder_(std::move(decoder)), at_file_start_(at_file_start) {}
  // A room of this size or less is filled from waiting_; a larger one takes
  // the file's bytes and is decoded where they stand.
  static constexpr std::size_t kWaiting = 16;

  // Reads into to what waits and as much of the file behind as fits there;
  // skips the mark at the file's start. The bytes to decode, or the error.
  struct Undecoded {
    int error = 0;
    std::size_t from = 0;  // in to
    std::size_t size = 0;
  };
  Undecoded fill(char* to, std::size_t capacity);

  std::unique_ptr<InputFile> file_;
  std::unique_ptr<Utf8ToCp437> decoder_;
  // A character cut off by the last read (or a mark not yet told from
  // text), or what a small room could not take.
  std::array<char, kWaiting> waiting_;
  std::size_t waiting_size_ = 0;
  bool ended_ = false;
  bool at_file_start_;
};

}  // namespace kx::news
