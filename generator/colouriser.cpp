#include "generator/colouriser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "generator/bounded_text.h"

#if defined(__SSE2__) && !defined(KX_PORTABLE)
#include <emmintrin.h>
#endif

namespace kx::news {

namespace {

// MarkerStart is "@" (class Other): it may open a highlight marker, so the
// quick loop leaves it to the exact step.
enum class CharClass : unsigned char { None, Upper, Lower, Digit, Umlaut, Other, MarkerStart };

constexpr std::array<CharClass, 256> kClassOf = [] {
  std::array<CharClass, 256> table{};
  auto set = [&table](unsigned first, unsigned last, CharClass cls) {
    for (unsigned c = first; c <= last; ++c) table[c] = cls;
  };
  set('A', 'Z', CharClass::Upper);
  set('a', 'z', CharClass::Lower);
  set(' ', ' ', CharClass::Lower);
  set('0', '9', CharClass::Digit);
  set(0x23, 0x2F, CharClass::Other);
  set(0x3A, 0x40, CharClass::Other);
  // Code page 437 umlauts and sharp s.
  for (unsigned c : {0x81u, 0x84u, 0x8Eu, 0x94u, 0x99u, 0x9Au, 0xE1u}) table[c] = CharClass::Umlaut;
  table['@'] = CharClass::MarkerStart;
  return table;
}();

constexpr std::string_view kIndent = "  ";
constexpr std::string_view kMarker = "@_";
// A flushed piece ends with a cursor save, the rest of the line starts with
// the restore: the seam changes nothing on screen.
constexpr std::string_view kSaveCursor = "\x1B[s";
constexpr std::string_view kRestoreCursor = "\x1B[u";
// A line is written in pieces once a class code takes the position this far.
constexpr std::size_t kFlushPosition = 200;
// Each text written in one piece keeps at most this many characters.
constexpr std::size_t kPieceLimit = Line::capacity;

// Colour codes are copied in pieces of this size and texts in pieces of
// twice that, of which only the part up to the next code counts.
constexpr std::size_t kPieceSize = 16;
static_assert(kPieceSize >= ColourCode::capacity && kPieceSize >= kLineEnd.size());
// Characters are coloured this many at a time, the most one text piece holds.
constexpr std::size_t kBlockSize = 2 * kPieceSize;

// Indent, the longest working line, and room behind it for CR LF or a piece
// copied whole.
constexpr std::size_t kBufferSize = kIndent.size() + Line::capacity + kBlockSize;
using LineBuffer = std::array<char, kBufferSize>;

// The body line with zeros behind it, so that a block or a text piece may be
// read from any of its characters.
using InputBuffer = std::array<char, Line::capacity + kBlockSize>;

// Copies the line into the buffer in pieces, the last one ending with the
// line, and clears what follows it.
void copy_padded(std::string_view line, InputBuffer& buffer) {
  const std::size_t length = std::min(line.size(), Line::capacity);
  if (length >= kPieceSize) {
    for (std::size_t i = 0; i < length; i += kPieceSize) {
      const std::size_t at = std::min(i, length - kPieceSize);
      std::memcpy(buffer.data() + at, line.data() + at, kPieceSize);
    }
  } else {
    std::memcpy(buffer.data(), line.data(), length);
  }
  std::memset(buffer.data() + length, 0, kBlockSize);
}

// Which of a block's characters start a new class (bit i: character i
// differs from character i - 1, the first from the current class), and which
// stop the block: no class, or "@", which may open a marker. Bits behind a
// stop mean nothing. Bytes from 0x80 up may all be taken for umlauts: one
// of no class then keeps the class behind an umlaut, as it should, and
// anywhere else shows as a change, which the colouring looks up and leaves
// to the exact step.
struct BlockScan {
  std::uint64_t changes;
  std::uint64_t stops;
};

#if defined(__SSE2__) && !defined(KX_PORTABLE)
// The classes of sixteen characters, with None for "@" and Umlaut for every
// byte from 0x80 up.
__m128i classify(const char* piece) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(piece));
  auto all = [](int c) { return _mm_set1_epi8(static_cast<char>(c)); };
  // Shifted so that first becomes -128: one signed compare tests the range.
  auto in_range = [&all](__m128i v, int first, int last) {
    return _mm_cmplt_epi8(_mm_add_epi8(v, all(0x80 - first)), all(0x80 + last - first + 1));
  };
  auto is = [&](int c) { return _mm_cmpeq_epi8(bytes, all(c)); };
  auto as = [&all](__m128i members, CharClass cls) {
    return _mm_and_si128(members, all(static_cast<int>(cls)));
  };
  // Bit 0x20 is set in the space and the lower-case letters, clear in the
  // upper-case ones.
  static_assert(static_cast<int>(CharClass::Upper) == 1 && static_cast<int>(CharClass::Lower) == 2);
  const __m128i one = all(1);
  const __m128i letter_class =
      _mm_and_si128(_mm_or_si128(in_range(_mm_or_si128(bytes, all(0x20)), 'a', 'z'), is(' ')),
                    _mm_add_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 5), one), one));
  // The digits lie inside the range of the signs, which leaves out "@".
  const __m128i sign_class = _mm_xor_si128(
      as(in_range(bytes, 0x23, 0x3F), CharClass::Other),
      _mm_and_si128(in_range(bytes, '0', '9'),
                    all(static_cast<int>(CharClass::Other) ^ static_cast<int>(CharClass::Digit))));
  const __m128i high = _mm_cmplt_epi8(bytes, _mm_setzero_si128());
  return _mm_or_si128(_mm_or_si128(letter_class, sign_class), as(high, CharClass::Umlaut));
}

BlockScan scan_block(const char* block, CharClass current) {
  const __m128i low = classify(block);
  const __m128i high = classify(block + kPieceSize);
  const __m128i before_low =
      _mm_or_si128(_mm_slli_si128(low, 1), _mm_cvtsi32_si128(static_cast<int>(current)));
  const __m128i before_high = _mm_or_si128(_mm_slli_si128(high, 1), _mm_srli_si128(low, 15));
  auto bits = [](__m128i low_lanes, __m128i high_lanes) {
    return static_cast<std::uint64_t>(_mm_movemask_epi8(low_lanes)) |
           static_cast<std::uint64_t>(_mm_movemask_epi8(high_lanes)) << kPieceSize;
  };
  const __m128i none = _mm_setzero_si128();
  return {~bits(_mm_cmpeq_epi8(low, before_low), _mm_cmpeq_epi8(high, before_high)) & 0xFFFFFFFFu,
          bits(_mm_cmpeq_epi8(low, none), _mm_cmpeq_epi8(high, none))};
}
#else
BlockScan scan_block(const char* block, CharClass current) {
  BlockScan scan{0, 0};
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    const CharClass cls = kClassOf[static_cast<unsigned char>(block[i])];
    if (cls == CharClass::None || cls == CharClass::MarkerStart)
      scan.stops |= std::uint64_t{1} << i;
    if (cls != current) scan.changes |= std::uint64_t{1} << i;
    current = cls;
  }
  return scan;
}
#endif

// The codes of the classes, indexed by CharClass (None has an empty one),
// each held as a piece copied whole.
class ClassCodes {
 public:
  explicit ClassCodes(const ColourSettings& colours) {
    set(CharClass::None, ColourCode{});
    set(CharClass::Upper, colours[UpperColour]);
    set(CharClass::Lower, colours[LowerColour]);
    set(CharClass::Digit, colours[DigitColour]);
    set(CharClass::Umlaut, colours[UmlautColour]);
    set(CharClass::Other, colours[OtherColour]);
  }
  const char* block(CharClass cls) const { return blocks_[index(cls)].data(); }
  std::size_t size(CharClass cls) const { return sizes_[index(cls)]; }

 private:
  static constexpr std::size_t kClasses = static_cast<std::size_t>(CharClass::Other) + 1;
  static std::size_t index(CharClass cls) { return static_cast<std::size_t>(cls); }
  void set(CharClass cls, const ColourCode& code) {
    std::memcpy(blocks_[index(cls)].data(), code.data(), ColourCode::capacity);
    sizes_[index(cls)] = code.size();
  }
  std::array<std::array<char, kPieceSize>, kClasses> blocks_;
  std::array<std::size_t, kClasses> sizes_;
};

// The body line while codes go into it, split at the position: the finished
// part (codes included) sits in a buffer behind the indent, the part not yet
// reached is still the text handed in, since characters only ever leave it
// at its two ends. Together they hold at most 255 characters; an insertion
// drops what no longer fits from the end. The buffer lives outside so that
// this state can stay in registers.
class WorkingLine {
 public:
  WorkingLine(std::string_view body_line, LineBuffer& buffer)
      : text_(buffer.data() + kIndent.size()),
        next_(body_line.data()),
        end_(next_ + std::min(body_line.size(), Line::capacity)) {
    std::memcpy(buffer.data(), kIndent.data(), kIndent.size());
  }

  bool at_end() const { return next_ == end_; }
  unsigned char peek() const { return static_cast<unsigned char>(*next_); }
  bool at_marker() const {
    return end_ - next_ >= 2 && next_[0] == kMarker[0] && next_[1] == kMarker[1];
  }
  // Offset of the next marker, or npos.
  std::size_t find_marker() const { return rest().find(kMarker); }
  // Counted from 1, as the position of the next character not yet reached.
  std::size_t position() const { return done_ + 1; }

  void take() { text_[done_++] = *next_++; }
  void take(std::size_t n) {
    std::memcpy(text_ + done_, next_, n);
    done_ += n;
    next_ += n;
  }
  void skip_marker() { next_ += kMarker.size(); }

  void insert(std::string_view code) {
    const std::size_t n = std::min(code.size(), Line::capacity - done_);
    std::memcpy(text_ + done_, code.data(), n);
    done_ += n;
    make_room();
  }
  // The whole slot is copied, a fixed size the compiler inlines; only its
  // text counts.
  void insert(const ColourCode& code) {
    std::memcpy(text_ + done_, code.data(), ColourCode::capacity);
    done_ += std::min(code.size(), Line::capacity - done_);
    make_room();
  }
  void insert(const ClassCodes& codes, CharClass cls) {
    std::memcpy(text_ + done_, codes.block(cls), kPieceSize);
    done_ += std::min(codes.size(cls), Line::capacity - done_);
    make_room();
  }

  // Colours characters up to the next "@" or a code that would reach the
  // flush position; those are left to the exact step. Reads a block from any
  // character on, so the text handed in needs a block of readable bytes
  // behind it (copy_padded). Returns the class then current.
  CharClass colour_unbounded(CharClass current, const ClassCodes& codes) {
    while (!at_end()) {
      if (colour_block(current, codes)) continue;
      if (at_end() || kClassOf[peek()] != CharClass::None) break;
      // No class: no code, and the class stays.
      take();
    }
    return current;
  }

  // Colours the characters of the next block in front of its first stop: a
  // text piece up to each change, then its code. False when it stopped in
  // front of a character: one of no class, "@", or one whose code would
  // reach the flush position.
  bool colour_block(CharClass& current, const ClassCodes& codes) {
    const std::size_t count = std::min(rest_size(), kBlockSize);
    const BlockScan scan = scan_block(next_, current);
    // A short block stops behind its last character.
    auto stop = static_cast<std::size_t>(std::countr_zero(scan.stops | std::uint64_t{1} << count));
    const char* const in = next_;
    const char* from = in;  // the first character not yet written out
    // Pieces stay within the buffer, however far the working line goes:
    // done_ never passes 255 and a code is kept only in front of the flush
    // position.
    char* to = text_ + done_;
    const char* const flush_from = text_ + kFlushPosition - 1;
    std::uint64_t changes = scan.changes & ((std::uint64_t{1} << stop) - 1);
    for (; changes != 0; changes &= changes - 1) {
      const char* const at = in + static_cast<unsigned>(std::countr_zero(changes));
      std::memcpy(to, from, kBlockSize);
      to += at - from;
      from = at;
      // No class (a byte from 0x80 up, see BlockScan), or a code that would
      // reach the flush position: the exact step takes this character.
      const CharClass cls = kClassOf[static_cast<unsigned char>(*at)];
      if (cls == CharClass::None || to + codes.size(cls) >= flush_from) break;
      std::memcpy(to, codes.block(cls), kPieceSize);
      to += codes.size(cls);
    }
    if (changes != 0) stop = static_cast<std::size_t>(from - in);
    // The character in front of the stop gives the class; one of no class
    // there follows an umlaut, as it made no change.
    if (stop != 0) {
      const CharClass last = kClassOf[static_cast<unsigned char>(in[stop - 1])];
      current = last == CharClass::None ? CharClass::Umlaut : last;
    }
    std::memcpy(to, from, kBlockSize);
    to += in + stop - from;
    next_ = in + stop;
    done_ = static_cast<std::size_t>(to - text_);
    // Kept below the flush position, the codes push off the end of the
    // working line at most characters behind this block.
    make_room();
    return stop == count;
  }

  // Writes everything up to and including the character at the position,
  // and carries on with the rest behind the cursor restore.
  void flush(TextSink& out) {
    if (!at_end()) take();
    // The cut of an overlong piece falls in front of the seam: a piece
    // without its cursor save would send the rest of the line to wherever
    // the cursor was saved last.
    out.write(piece().substr(0, kPieceLimit - kSaveCursor.size()));
    out.write(kSaveCursor);
    done_ = 0;
    insert(kRestoreCursor);
    split_ = true;
  }

  // Writes the rest as it stands and the line end.
  void finish(TextSink& out) {
    take(rest_size());
    const std::size_t length = std::min(piece().size(), kPieceLimit);
    char* start = piece_start();
    std::memcpy(start + length, kLineEnd.data(), kLineEnd.size());
    out.write({start, length + kLineEnd.size()});
  }

 private:
  std::size_t rest_size() const { return static_cast<std::size_t>(end_ - next_); }
  std::string_view rest() const { return {next_, rest_size()}; }
  void make_room() {
    const std::size_t room = Line::capacity - done_;
    if (rest_size() > room) end_ = next_ + room;
  }
  // Only the first piece of a line carries the indent.
  char* piece_start() const { return split_ ? text_ : text_ - kIndent.size(); }
  std::string_view piece() const { return {piece_start(), done_ + (split_ ? 0 : kIndent.size())}; }

  char* text_;  // the working line, behind the indent
  const char* next_;
  const char* end_;
  std::size_t done_ = 0;
  bool split_ = false;
};

void colourise_plain(std::string_view body_line, const ColourSettings& colours, TextSink& out) {
  LineBuffer buffer;
  WorkingLine line{body_line, buffer};
  bool opening = true;
  // Each search starts behind the code just inserted, so a code never
  // becomes part of a marker.
  for (std::size_t at; (at = line.find_marker()) != std::string_view::npos; opening = !opening) {
    line.take(at);
    line.skip_marker();
    line.insert(opening ? colours[HighlightColour] : colours[TextColour]);
  }
  line.finish(out);
}

void colourise_by_class(std::string_view body_line, const ColourSettings& colours, TextSink& out) {
  const ClassCodes codes{colours};
  InputBuffer input;
  copy_padded(body_line, input);
  LineBuffer buffer;
  WorkingLine line{{input.data(), std::min(body_line.size(), Line::capacity)}, buffer};
  CharClass current = CharClass::None;
  while (true) {
    current = line.colour_unbounded(current, codes);
    if (line.at_end()) break;
    // One step at a time near the limits and at "@".
    if (line.at_marker()) {
      // The highlighted text is not examined and leaves the class alone.
      line.skip_marker();
      line.insert(colours[HighlightColour]);
      const std::size_t close = line.find_marker();
      if (close == std::string_view::npos) break;
      line.take(close);
      line.skip_marker();
      line.insert(colours[TextColour]);
      continue;
    }
    CharClass cls = kClassOf[line.peek()];
    if (cls == CharClass::MarkerStart) cls = CharClass::Other;
    if (cls != CharClass::None && cls != current) {
      line.insert(codes, cls);
      current = cls;
      if (line.position() >= kFlushPosition) {
        line.flush(out);
        continue;
      }
      if (line.at_end()) break;
    }
    line.take();
  }
  line.finish(out);
}

}  // namespace

void write_topic_start(const ColourSettings& colours, TextSink& out) {
  if (!colours.char_class_colouring) out.write(colours[TextColour]);
}

void colourise_body_line(std::string_view body_line, const ColourSettings& colours, TextSink& out) {
  if (colours.char_class_colouring) {
    colourise_by_class(body_line, colours, out);
  } else {
    colourise_plain(body_line, colours, out);
  }
}

}  // namespace kx::news
