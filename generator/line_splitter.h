// The lines of a text handed in pieces as someone else reads it, split as
// SourceFile splits them: CR, CR LF or a lone LF end a line, and the byte
// 0x1A ends the text. Each line comes with what a check needs to know of it
// without looking at its bytes again; the pieces are scanned a block at a
// time on the vector path in use.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "common/byte_blocks.h"
#include "common/vector_path.h"
#include "generator/line_blocks.h"

namespace kx::news {

struct SplitLine {
  std::uint64_t number;    // from 1
  std::string_view text;   // the line's first LineSplitter::kKept bytes at most
  bool whole;              // text is all of the line
  bool at_sign;            // the line holds an "@"
  bool control;            // the line holds a control byte (a tab among them) or 0x7F
  bool high;               // the line holds a byte from 0x80 up
  std::size_t first_high;  // where the first of them stands in the line
  // Its bytes from 0x80 up are all UTF-8 characters of two bytes (umlauts
  // among them), and so many of them continue one.
  bool two_byte_utf8;
  std::size_t continuations;
};

class LineSplitter {
 public:
  static constexpr std::size_t kKept = 4096;

  // Hands each line that ends in bytes to on_line(const SplitLine&); the
  // line's text is valid during the call only.
  template <class OnLine>
  void feed(std::string_view bytes, OnLine&& on_line) {
    if (ended_ || bytes.empty()) return;
    on_vector_path([&](auto blocks) { feed_on<decltype(blocks)>(bytes, on_line); });
  }
  // The text has ended: its last line, if it has no line end.
  template <class OnLine>
  void finish(OnLine&& on_line) {
    if (!ended_ && size_ > 0) {
      // A lead at the very end is cut off.
      marks_.add_utf8(0, lead_behind_);
      emit({kept_.data(), std::min(size_, kKept)}, size_ <= kKept, marks_, on_line);
    }
    ended_ = true;
  }
  // The end-of-text byte came, or finish().
  bool ended() const { return ended_; }
  std::uint64_t lines() const { return number_; }

 private:
  static constexpr char kCr = '\r';
  static constexpr char kLf = '\n';

  // What the line so far holds; kept in registers while a piece is split.
  struct Marks {
    std::uint32_t at_signs = 0;
    std::uint32_t controls = 0;
    std::uint32_t high = 0;
    std::size_t first_high = 0;
    // Bytes that are no part of a two-byte UTF-8 character.
    std::uint32_t no_two_byte_utf8 = 0;
    std::size_t continuations = 0;
    // h holds the high bytes of the line from place on.
    void add(std::uint32_t a, std::uint32_t c, std::uint32_t h, std::size_t place) {
      at_signs |= a;
      controls |= c;
      if (high == 0 && h != 0) first_high = place + static_cast<std::size_t>(std::countr_zero(h));
      high |= h;
    }
    void add_utf8(std::uint32_t continuing, std::uint32_t breaking) {
      continuations += static_cast<std::size_t>(std::popcount(continuing));
      no_two_byte_utf8 |= breaking;
    }
  };

  // A lead byte of a two-byte UTF-8 character, and a byte that continues one.
  static bool leads_two(unsigned char byte) { return byte >= 0xC2 && byte <= 0xDF; }
  static bool continues(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

  template <class Blocks, class OnLine>
  void feed_on(std::string_view bytes, OnLine& on_line) {
    const char* const data = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t start = 0;  // of the current line's bytes in this piece
    std::size_t i = 0;
    Marks marks = marks_;
    if constexpr (!std::is_same_v<Blocks, blocks::Portable>) {
      constexpr std::uint32_t kAll = Blocks::kWidth == 32 ? ~0u : (1u << Blocks::kWidth) - 1;
      std::uint32_t cr_behind = 0;  // the block before ended in a CR
      for (; i + Blocks::kWidth <= n; i += Blocks::kWidth) {
        const char* const block = data + i;
        const std::uint32_t crs = Blocks::template equal_any<kCr>(block);
        const std::uint32_t lfs = Blocks::template equal_any<kLf>(block);
        const std::uint32_t ends = crs | lfs | Blocks::template equal_any<kEndOfText>(block);
        const std::uint32_t at_signs = Blocks::template equal_any<'@'>(block);
        // The line ends are no control bytes of a line.
        const std::uint32_t controls =
            (Blocks::template at_most<0x1F>(block) | Blocks::template equal_any<'\x7F'>(block)) &
            ~ends;
        const std::uint32_t high = Blocks::high(block);
        // Two-byte UTF-8: each lead is followed by a continuing byte, and
        // each continuing byte follows a lead. A byte that breaks the rule
        // is marked where it stands, or where the continuing byte is
        // missing.
        std::uint32_t continuing = 0;
        std::uint32_t breaking = 0;
        if (high != 0 || lead_behind_) {
          continuing = high & Blocks::template at_most<0xBF>(block);
          const std::uint32_t leads =
              Blocks::template at_most<0xDF>(block) & ~Blocks::template at_most<0xC1>(block);
          const std::uint32_t led = ((leads << 1) & kAll) | std::uint32_t{lead_behind_};
          breaking = (high & ~continuing & ~leads) | (continuing ^ led);
          lead_behind_ = (leads >> (Blocks::kWidth - 1)) & 1;
        }
        // The LF of a CR LF in the piece ends no line: the line behind
        // starts after it.
        const std::uint32_t lf_of_cr_lf = lfs & ((crs << 1) | cr_behind);
        cr_behind = (crs >> (Blocks::kWidth - 1)) & 1;
        std::uint32_t stops = ends & ~lf_of_cr_lf;
        // Where bit 0 of the block stands in the current line (modulo 2^64
        // for a line that begins inside the block).
        if (stops == 0) {
          marks.add(at_signs, controls, high, size_ + i - start);
          marks.add_utf8(continuing, breaking);
          continue;
        }
        std::uint32_t from = kAll;  // the bits of the current line in this block
        while (stops != 0) {
          const auto bit = static_cast<std::size_t>(std::countr_zero(stops));
          const std::uint32_t part = from & ((std::uint32_t{1} << bit) - 1);
          marks.add(at_signs & part, controls & part, high & part, size_ + i - start);
          // A lead right in front of the line end breaks at the line end.
          marks.add_utf8(continuing & part, breaking & (part | std::uint32_t{1} << bit));
          if (!end_line(data, start, i + bit, marks, on_line)) return;
          start = i + bit + 1;
          if (start < n && data[i + bit] == kCr && data[start] == kLf) {
            ++start;
            after_cr_ = false;
          }
          stops &= stops - 1;
          from = bit + 1 < 32 ? kAll & (~0u << (bit + 1)) : 0;
        }
        marks.add(at_signs & from, controls & from, high & from, size_ + i - start);
        marks.add_utf8(continuing & from, breaking & from);
      }
    }
    for (i = std::max(i, start); i < n; ++i) {
      const char c = data[i];
      const auto byte = static_cast<unsigned char>(c);
      const bool breaking =
          lead_behind_ != continues(byte) || (byte >= 0x80 && !continues(byte) && !leads_two(byte));
      lead_behind_ = leads_two(byte);
      if (c == kCr || c == kLf || c == kEndOfText) {
        marks.add_utf8(0, breaking);
        if (!end_line(data, start, i, marks, on_line)) return;
        start = i + 1;
      } else {
        marks.add(c == '@', byte < 0x20 || byte == 0x7F, byte >= 0x80, size_ + i - start);
        marks.add_utf8(continues(byte), breaking);
      }
    }
    keep({data + start, n - start});
    marks_ = marks;
  }

  // The line whose bytes in this piece run from start to the stop byte at
  // end; false once the text has ended.
  template <class OnLine>
  bool end_line(const char* data, std::size_t start, std::size_t end, Marks& marks,
                OnLine& on_line) {
    const char stop = data[end];
    const std::string_view here{data + start, end - start};
    if (stop == kEndOfText) {
      if (size_ > 0 || !here.empty()) emit_with(here, marks, on_line);
      ended_ = true;
      return false;
    }
    // The LF of a CR LF ends no line of its own.
    if (stop == kLf && after_cr_ && size_ == 0 && here.empty()) {
      after_cr_ = false;
      return true;
    }
    emit_with(here, marks, on_line);
    after_cr_ = stop == kCr;
    return true;
  }

  template <class OnLine>
  void emit_with(std::string_view here, Marks& marks, OnLine& on_line) {
    if (size_ == 0) {
      emit(here.substr(0, kKept), here.size() <= kKept, marks, on_line);
      return;
    }
    keep(here);
    emit({kept_.data(), std::min(size_, kKept)}, size_ <= kKept, marks, on_line);
  }

  template <class OnLine>
  void emit(std::string_view text, bool whole, Marks& marks, OnLine& on_line) {
    on_line(SplitLine{++number_, text, whole, marks.at_signs != 0, marks.controls != 0,
                      marks.high != 0, marks.first_high, marks.no_two_byte_utf8 == 0,
                      marks.continuations});
    size_ = 0;
    marks = {};
  }

  // The start of a line that goes on in the next piece.
  void keep(std::string_view bytes) {
    if (bytes.empty()) return;
    if (size_ < kKept) {
      const std::size_t n = std::min(bytes.size(), kKept - size_);
      std::memcpy(kept_.data() + size_, bytes.data(), n);
    }
    size_ += bytes.size();
  }

  std::array<char, kKept> kept_;
  std::size_t size_ = 0;      // of the line so far, kept or not
  Marks marks_;               // of the line kept
  bool after_cr_ = false;     // the last line ended in a CR
  bool lead_behind_ = false;  // the last byte led a two-byte UTF-8 character
  bool ended_ = false;
  std::uint64_t number_ = 0;
};

}  // namespace kx::news
