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
  // Reads more of the file behind what is still undecoded: 0 or the error.
  int refill();

  std::unique_ptr<InputFile> file_;
  std::unique_ptr<Utf8ToCp437> decoder_;
  std::array<char, 64 * 1024> undecoded_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool at_file_start_;
};

}  // namespace kx::news
