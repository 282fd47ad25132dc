// Whether the bytes of news.txt are in the character set it is read as: UTF-8
// where the configuration reads code page 437 (what Linux editors write), or
// bytes that are no UTF-8 where it reads UTF-8 (a file from DOS, or from an
// editor set to Latin-1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "generator/configuration.h"
#include "generator/findings.h"
#include "generator/line_splitter.h"

namespace kx::news {

// The length of the valid UTF-8 character at the start of bytes (2 to 4 for
// one beyond ASCII), or 0 where none starts.
std::size_t utf8_character_length(std::string_view bytes);

class EncodingCheck {
 public:
  explicit EncodingCheck(SourceCharset read_as = SourceCharset::Cp437) : read_as_(read_as) {}

  // Each line of the file as stored; only those with bytes from 0x80 up
  // count.
  void line(const SplitLine& line) {
    if (!line.high) return;
    // Two-byte characters, as umlauts are, need no look at each byte.
    if (line.two_byte_utf8 && line.whole)
      utf8_lines_.add(line.number);
    else
      high_line(line);
  }
  // What the check of a part of the file saw, its lines counted from its
  // first, which is line_offset + 1 of the file; parts in order.
  void take(const EncodingCheck& part, std::uint64_t line_offset);
  // At most one finding for the whole file, at the first line it concerns.
  void finish(Findings& findings) const;

 private:
  struct Tally {
    std::uint64_t first_line = 0;
    std::uint64_t lines = 0;
    void add(std::uint64_t line) {
      if (lines++ == 0) first_line = line;
    }
    void take(const Tally& part, std::uint64_t line_offset) {
      if (lines == 0 && part.lines != 0) first_line = part.first_line + line_offset;
      lines += part.lines;
    }
  };

  void high_line(const SplitLine& line);

  SourceCharset read_as_;
  Tally utf8_lines_;              // whose bytes beyond ASCII are all UTF-8
  Tally no_utf8_lines_;           // with a byte that begins no UTF-8 character
  unsigned char first_byte_ = 0;  // the first such byte of the file
  // Of the first such byte of each line: letters of code page 437, or of
  // Latin-1 where code page 437 has none.
  std::uint64_t cp437_ = 0;
  std::uint64_t latin1_ = 0;
};

}  // namespace kx::news
