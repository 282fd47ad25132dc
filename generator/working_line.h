// The line builder of class colouring: a body line while class codes go
// into it, built in place in the sink, flushed in pieces where a code
// reaches the flush position.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "generator/body_line.h"
#include "generator/bounded_text.h"
#include "generator/char_classes.h"
#include "generator/class_scan.h"
#include "generator/line_blocks.h"
#include "generator/padded_line.h"
#include "generator/text_sink.h"

namespace kx::news {
// Of internal linkage, so that each file builds its own: the vector paths'
// targets never meet in one definition.
namespace {

// A flushed piece ends with a cursor save, the rest of the line starts with
// the restore: the seam changes nothing on screen.
constexpr std::string_view kSaveCursor = "\x1B[s";
constexpr std::string_view kRestoreCursor = "\x1B[u";
// A line is written in pieces once a class code takes the position this far.
constexpr std::size_t kFlushPosition = 200;
// Each text written in one piece keeps at most this many characters.
constexpr std::size_t kPieceLimit = Line::capacity;

static_assert(ClassCodes::kPiece >= kLineEnd.size());
static_assert(kLinePadding >= kBlockSize, "a block may be read from any character on");
// Indent, the longest working line, and room behind it for CR LF or a piece
// copied whole: the working line is built in place in the sink.
static_assert(TextSink::kPieceRoom >= kBodyIndent.size() + Line::capacity + kBlockSize);

// The body line while codes go into it, split at the position: the finished
// part (codes included) is built in place in the sink behind the indent, the
// part not yet reached is still the text handed in, since characters only
// ever leave it at its two ends. Together they hold at most 255 characters;
// an insertion drops what no longer fits from the end. On the vector path of
// Blocks.
template <class Blocks>
class WorkingLine {
 public:
  WorkingLine(std::string_view body_line, TextSink& out)
      : out_(out),
        text_(out.begin_piece() + kBodyIndent.size()),
        next_(body_line.data()),
        end_(next_ + std::min(body_line.size(), Line::capacity)) {
    std::memcpy(text_ - kBodyIndent.size(), kBodyIndent.data(), kBodyIndent.size());
  }

  bool at_end() const { return next_ == end_; }
  unsigned char peek() const { return static_cast<unsigned char>(*next_); }
  bool at_marker() const {
    return end_ - next_ >= 2 && next_[0] == kHighlightMarker[0] && next_[1] == kHighlightMarker[1];
  }
  // Offset of the next marker, or npos: 64 characters a step.
  std::size_t find_marker() const {
    const std::string_view text = rest();
    for (std::size_t at = 0; at + 1 < text.size(); at += 64) {
      if (const std::uint64_t markers = markers_in_64<Blocks>(text, at))
        return at + Blocks::trailing_zeros(markers);
    }
    return std::string_view::npos;
  }
  // Counted from 1, as the position of the next character not yet reached.
  std::size_t position() const { return done_ + 1; }

  void take() { text_[done_++] = *next_++; }
  // The padding behind the line and the room behind the working line take
  // what passes the end.
  void take(std::size_t n) {
    copy_in_blocks<Blocks>(text_ + done_, next_, n);
    done_ += n;
    next_ += n;
  }
  void skip_marker() { next_ += kHighlightMarker.size(); }

  // The whole slot is copied, a fixed size the compiler inlines; only its
  // text counts.
  void insert(const ColourCode& code) {
    std::memcpy(text_ + done_, code.data(), ColourCode::capacity);
    done_ += std::min(code.size(), Line::capacity - done_);
    make_room();
  }
  void insert(const ClassCodes& codes, CharClass cls) {
    std::memcpy(text_ + done_, codes.piece(cls), ClassCodes::kPiece);
    done_ += std::min(codes.size(cls), Line::capacity - done_);
    make_room();
  }

  // Colours characters up to the next "@", which is left to the exact step.
  // Reads a block from any character on, which the padding behind the line
  // allows. Returns the class then current.
  CharClass colour_unbounded(CharClass current, const ClassCodes& codes) {
    while (!at_end()) {
      if (colour_block(current, codes)) continue;
      if (at_end() || kClassOf[peek()] != CharClass::None) break;
      // No class: no code, and the class stays.
      take();
    }
    return current;
  }

  // Writes everything up to and including the character at the position,
  // and carries on with the rest behind the cursor restore.
  void flush() {
    if (!at_end()) take();
    // The cut of an overlong piece falls in front of the seam: a piece
    // without its cursor save would send the rest of the line to wherever
    // the cursor was saved last.
    char* end = piece_start() + std::min(piece_size(), kPieceLimit - kSaveCursor.size());
    std::memcpy(end, kSaveCursor.data(), kSaveCursor.size());
    out_.end_piece(end + kSaveCursor.size());
    split_ = true;
    text_ = out_.begin_piece();
    std::memcpy(text_, kRestoreCursor.data(), kRestoreCursor.size());
    done_ = kRestoreCursor.size();
    make_room();
  }

  // Writes the rest as it stands and the line end.
  void finish() {
    take(rest_size());
    char* end = piece_start() + std::min(piece_size(), kPieceLimit);
    std::memcpy(end, kLineEnd.data(), kLineEnd.size());
    out_.end_piece(end + kLineEnd.size());
  }

 private:
  // Colours the characters of the next block in front of its first stop: a
  // text piece up to each change, then its code, and flushes the line when
  // a code reaches the flush position. False when it stopped in front of a
  // character of no class or "@".
  bool colour_block(CharClass& current, const ClassCodes& codes) {
    BlockClasses classes;
    const BlockScan scan = scan_block<Blocks>(next_, current, classes);
    const char* const in = next_;
    const char* from = in;  // the first character not yet written out
    char* to = text_ + done_;
    // Texts between changes are mostly shorter than a code piece: one store
    // of that size, and more only for a longer one.
    auto copy_text = [&to, &from, in](std::size_t at) {
      const auto length = static_cast<std::size_t>(in + at - from);
      copy_in_blocks<Blocks, ClassCodes::kPiece>(to, from, length);
      to += length;
      from = in + at;
    };
    // A short block stops behind its last character.
    std::size_t count = std::min(rest_size(), kBlockSize);
    std::size_t stop = Blocks::trailing_zeros(scan.stops | ~low_bits(count));
    std::uint64_t changes = scan.changes & low_bits(stop);
    // Codes go in only in front of the flush position, and the working line
    // keeps 255 characters: one test on each change finds both, since a
    // text that passes the end of the working line passes that position.
    const char* const flush_from = text_ + kFlushPosition - 1;
    const char* const full = text_ + Line::capacity;
    for (; changes != 0; changes &= changes - 1) {
      const auto at = static_cast<std::size_t>(std::countr_zero(changes));
      const char* const from_before = from;
      char* const to_before = to;
      copy_text(at);
      const CharClass cls = classes[at];
      if (to + codes.size(cls) >= flush_from) [[unlikely]] {
        if (to >= full) {
          // The working line ends in front of this change: its text is cut
          // below.
          from = from_before;
          to = to_before;
          break;
        }
        // A code that reaches the flush position: in it goes, and the line
        // is flushed behind its character.
        next_ = in + at;
        done_ = static_cast<std::size_t>(to - text_);
        insert(codes, cls);
        current = cls;
        flush();
        return true;
      }
      std::memcpy(to, codes.piece(cls), ClassCodes::kPiece);
      to += codes.size(cls);
    }
    const char* const end = std::min(in + stop, from + (full - to));
    if (in + stop > end) {
      // Cut off: the working line ends inside this block.
      stop = static_cast<std::size_t>(end - in);
      count = stop;
    }
    // Every character in front of the stop has a class.
    if (stop != 0) current = classes[stop - 1];
    copy_text(stop);
    next_ = in + stop;
    done_ = static_cast<std::size_t>(to - text_);
    make_room();
    return stop == count;
  }

  std::size_t rest_size() const { return static_cast<std::size_t>(end_ - next_); }
  std::string_view rest() const { return {next_, rest_size()}; }
  void make_room() {
    const std::size_t room = Line::capacity - done_;
    if (rest_size() > room) end_ = next_ + room;
  }
  // Only the first piece of a line carries the indent.
  char* piece_start() const { return split_ ? text_ : text_ - kBodyIndent.size(); }
  std::size_t piece_size() const { return done_ + (split_ ? 0 : kBodyIndent.size()); }

  TextSink& out_;
  char* text_;  // the working line, behind the indent
  const char* next_;
  const char* end_;
  std::size_t done_ = 0;
  bool split_ = false;
};

}  // namespace
}  // namespace kx::news
