// The steps that colour one body line of "News.Ans" on each vector path:
// for the colouriser, and built into the topic pass of each path, which
// calls them for every line.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/byte_blocks.h"
#include "generator/body_line.h"
#include "generator/bounded_text.h"
#include "generator/colouriser.h"

namespace kx::news {
// Of internal linkage, so that each file builds its own: the vector paths'
// targets never meet in one definition.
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

constexpr std::string_view kIndent = kBodyIndent;
constexpr std::string_view kMarker = kHighlightMarker;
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
constexpr std::size_t kPieceSize = Colouriser::kCodePiece;
static_assert(kPieceSize >= ColourCode::capacity && kPieceSize >= kLineEnd.size());
// Characters are coloured this many at a time: most lines are one block.
constexpr std::size_t kBlockSize = 64;
static_assert(kLinePadding >= kBlockSize, "a block may be read from any character on");
// Indent, the longest working line, and room behind it for CR LF or a piece
// copied whole: the working line is built in place in the sink.
static_assert(TextSink::kPieceRoom >= kIndent.size() + Line::capacity + kBlockSize);

// Which of a block's characters start a new class (bit i: character i
// differs from character i - 1, the first from the current class), and which
// stop the block: no class, or "@", which may open a marker. Bits behind a
// stop mean nothing. The classes themselves go to an array of the block's
// size, with None for "@".
struct BlockScan {
  std::uint64_t changes;
  std::uint64_t stops;
};
using BlockClasses = std::array<CharClass, kBlockSize>;

// Portable: one character at a time.
template <class Blocks>
BlockScan scan_block(const char* block, CharClass current, BlockClasses& classes) {
  BlockScan scan{0, 0};
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    CharClass cls = kClassOf[static_cast<unsigned char>(block[i])];
    if (cls == CharClass::MarkerStart) cls = CharClass::None;
    classes[i] = cls;
    if (cls == CharClass::None) scan.stops |= std::uint64_t{1} << i;
    if (cls != current) scan.changes |= std::uint64_t{1} << i;
    current = cls;
  }
  return scan;
}

// The code page 437 umlauts and sharp s.
constexpr unsigned char kUmlauts[] = {0x81, 0x84, 0x8E, 0x94, 0x99, 0x9A, 0xE1};

#ifdef KX_VECTOR_BLOCKS
// The classes of sixteen characters, with None for "@".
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
  const __m128i umlaut =
      _mm_or_si128(_mm_or_si128(_mm_or_si128(is(kUmlauts[0]), is(kUmlauts[1])),
                                _mm_or_si128(is(kUmlauts[2]), is(kUmlauts[3]))),
                   _mm_or_si128(_mm_or_si128(is(kUmlauts[4]), is(kUmlauts[5])), is(kUmlauts[6])));
  return _mm_or_si128(_mm_or_si128(letter_class, sign_class), as(umlaut, CharClass::Umlaut));
}

template <>
BlockScan scan_block<blocks::Sse2>(const char* block, CharClass current, BlockClasses& classes) {
  BlockScan scan{0, 0};
  __m128i before_piece = _mm_cvtsi32_si128(static_cast<int>(current));
  const __m128i none = _mm_setzero_si128();
  for (std::size_t piece = 0; piece < kBlockSize / 16; ++piece) {
    const __m128i piece_classes = classify(block + 16 * piece);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(classes.data() + 16 * piece), piece_classes);
    const __m128i before = _mm_or_si128(_mm_slli_si128(piece_classes, 1), before_piece);
    before_piece = _mm_srli_si128(piece_classes, 15);
    const auto same = static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(piece_classes, before))));
    const auto stops = static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(piece_classes, none))));
    scan.changes |= (~same & 0xFFFF) << (16 * piece);
    scan.stops |= stops << (16 * piece);
  }
  return scan;
}

// The classes of 32 characters by table: flags for the high and for the low
// half of each byte, of which a character has those both halves have, then
// the class of the flags it has. A letter's flag says letter, and bit 0x20
// of the byte says which case.
namespace nibble_flags {
constexpr int kLetterLow = 0x01;   // 0x41-0x4F and 0x61-0x6F
constexpr int kLetterHigh = 0x02;  // 0x50-0x5A and 0x70-0x7A
constexpr int kDigit = 0x04;       // 0x30-0x39
constexpr int kSign = 0x08;        // 0x23-0x2F and 0x33-0x3F: signs where no digit
constexpr int kSpace = 0x10;
constexpr int kUmlaut8 = 0x20;  // 0x81, 0x84, 0x8E
constexpr int kUmlaut9 = 0x40;  // 0x94, 0x99, 0x9A
constexpr int kUmlautE = 0x80;  // 0xE1
}  // namespace nibble_flags

// Table entry i for each i from first to last.
constexpr std::array<std::uint8_t, 16> nibble_table(
    std::initializer_list<std::array<int, 3>> ranges) {
  std::array<std::uint8_t, 16> table{};
  for (const auto& [first, last, flags] : ranges)
    for (int i = first; i <= last; ++i) table[i] = static_cast<std::uint8_t>(table[i] | flags);
  return table;
}

constexpr auto kByHighHalf = [] {
  using namespace nibble_flags;
  return nibble_table({{2, 2, kSign | kSpace},
                       {3, 3, kDigit | kSign},
                       {4, 4, kLetterLow},
                       {5, 5, kLetterHigh},
                       {6, 6, kLetterLow},
                       {7, 7, kLetterHigh},
                       {8, 8, kUmlaut8},
                       {9, 9, kUmlaut9},
                       {14, 14, kUmlautE}});
}();
constexpr auto kByLowHalf = [] {
  using namespace nibble_flags;
  return nibble_table({{1, 15, kLetterLow},
                       {0, 10, kLetterHigh},
                       {0, 9, kDigit},
                       {3, 15, kSign},
                       {0, 0, kSpace},
                       {1, 1, kUmlaut8 | kUmlautE},
                       {4, 4, kUmlaut8 | kUmlaut9},
                       {14, 14, kUmlaut8},
                       {9, 10, kUmlaut9}});
}();
// The class of the flags, by their low and their high half; a digit is a
// sign as well, and the digit counts.
constexpr auto kClassOfLowFlags = [] {
  std::array<std::uint8_t, 16> table{};
  using namespace nibble_flags;
  table[kLetterLow] = table[kLetterHigh] = static_cast<std::uint8_t>(CharClass::Upper);
  table[kDigit] = table[kDigit | kSign] = static_cast<std::uint8_t>(CharClass::Digit);
  table[kSign] = static_cast<std::uint8_t>(CharClass::Other);
  return table;
}();
constexpr auto kClassOfHighFlags = [] {
  std::array<std::uint8_t, 16> table{};
  using namespace nibble_flags;
  table[kSpace >> 4] = static_cast<std::uint8_t>(CharClass::Lower);
  for (int flag : {kUmlaut8, kUmlaut9, kUmlautE})
    table[flag >> 4] = static_cast<std::uint8_t>(CharClass::Umlaut);
  return table;
}();

KX_AVX2 __m256i both_lanes(const std::array<std::uint8_t, 16>& table) {
  return _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

KX_AVX2 __m256i classify_block(const char* block) {
  static_assert(static_cast<int>(CharClass::Upper) + 1 == static_cast<int>(CharClass::Lower));
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i low_half = _mm256_set1_epi8(0x0F);
  auto high_of = [&low_half](__m256i v)
                     KX_AVX2 { return _mm256_and_si256(_mm256_srli_epi16(v, 4), low_half); };
  const __m256i flags = _mm256_and_si256(
      _mm256_shuffle_epi8(both_lanes(kByLowHalf), _mm256_and_si256(bytes, low_half)),
      _mm256_shuffle_epi8(both_lanes(kByHighHalf), high_of(bytes)));
  const __m256i classes = _mm256_or_si256(
      _mm256_shuffle_epi8(both_lanes(kClassOfLowFlags), _mm256_and_si256(flags, low_half)),
      _mm256_shuffle_epi8(both_lanes(kClassOfHighFlags), high_of(flags)));
  // Lower-case letters have bit 0x20; upper-case ones and all else do not.
  const __m256i one = _mm256_set1_epi8(1);
  const __m256i lower_case = _mm256_and_si256(_mm256_srli_epi16(bytes, 5), one);
  return _mm256_add_epi8(classes, _mm256_and_si256(lower_case, _mm256_cmpeq_epi8(classes, one)));
}

template <>
KX_AVX2 BlockScan scan_block<blocks::Avx2>(const char* block, CharClass current,
                                           BlockClasses& classes) {
  static_assert(2 * blocks::Avx2::kWidth == kBlockSize);
  const __m256i low = classify_block(block);
  const __m256i high = classify_block(block + 32);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(classes.data()), low);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(classes.data() + 32), high);
  // Each character's class beside the one in front of it, the first beside
  // the current class.
  const __m256i low_shifted =
      _mm256_alignr_epi8(low, _mm256_permute2x128_si256(low, low, 0x08), 15);
  const __m256i low_before = _mm256_insert_epi8(low_shifted, static_cast<char>(current), 0);
  const __m256i high_before =
      _mm256_alignr_epi8(high, _mm256_permute2x128_si256(low, high, 0x21), 15);
  auto mask = [](__m256i lanes) KX_AVX2 {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes)));
  };
  const __m256i none = _mm256_setzero_si256();
  const std::uint64_t same =
      mask(_mm256_cmpeq_epi8(low, low_before)) | mask(_mm256_cmpeq_epi8(high, high_before)) << 32;
  return {~same, mask(_mm256_cmpeq_epi8(low, none)) | mask(_mm256_cmpeq_epi8(high, none)) << 32};
}
#endif

// The codes of the classes, indexed by CharClass (None has an empty one).
class Codes {
 public:
  explicit Codes(const Colouriser::ClassCodes& codes) : codes_(codes) {}
  const char* piece(CharClass cls) const { return codes_.pieces[index(cls)].data(); }
  std::size_t size(CharClass cls) const { return codes_.sizes[index(cls)]; }

 private:
  static std::size_t index(CharClass cls) { return static_cast<std::size_t>(cls); }
  const Colouriser::ClassCodes& codes_;
};

Colouriser::ClassCodes class_codes(const ColourSettings& colours) {
  Colouriser::ClassCodes codes{};
  auto set = [&codes](CharClass cls, const ColourCode& code) {
    const auto index = static_cast<std::size_t>(cls);
    std::memcpy(codes.pieces[index].data(), code.data(), code.size());
    codes.sizes[index] = code.size();
  };
  static_assert(static_cast<std::size_t>(CharClass::Other) + 1 == codes.sizes.size());
  set(CharClass::Upper, colours[UpperColour]);
  set(CharClass::Lower, colours[LowerColour]);
  set(CharClass::Digit, colours[DigitColour]);
  set(CharClass::Umlaut, colours[UmlautColour]);
  set(CharClass::Other, colours[OtherColour]);
  return codes;
}

// The body line while codes go into it, split at the position: the finished
// part (codes included) is built in place in the sink behind the indent, the
// part not yet reached is still the text handed in, since characters only
// ever leave it at its two ends. Together they hold at most 255 characters;
// an insertion drops what no longer fits from the end.
class WorkingLine {
 public:
  WorkingLine(std::string_view body_line, TextSink& out)
      : out_(out),
        text_(out.begin_piece() + kIndent.size()),
        next_(body_line.data()),
        end_(next_ + std::min(body_line.size(), Line::capacity)) {
    std::memcpy(text_ - kIndent.size(), kIndent.data(), kIndent.size());
  }

  bool at_end() const { return next_ == end_; }
  unsigned char peek() const { return static_cast<unsigned char>(*next_); }
  bool at_marker() const {
    return end_ - next_ >= 2 && next_[0] == kMarker[0] && next_[1] == kMarker[1];
  }
  // Offset of the next marker, or npos: 64 characters a step.
  template <class Blocks>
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
  template <class Blocks>
  void take(std::size_t n) {
    copy_in_blocks<Blocks>(text_ + done_, next_, n);
    done_ += n;
    next_ += n;
  }
  void skip_marker() { next_ += kMarker.size(); }

  // The whole slot is copied, a fixed size the compiler inlines; only its
  // text counts.
  void insert(const ColourCode& code) {
    std::memcpy(text_ + done_, code.data(), ColourCode::capacity);
    done_ += std::min(code.size(), Line::capacity - done_);
    make_room();
  }
  void insert(const Codes& codes, CharClass cls) {
    std::memcpy(text_ + done_, codes.piece(cls), kPieceSize);
    done_ += std::min(codes.size(cls), Line::capacity - done_);
    make_room();
  }

  // Colours characters up to the next "@", which is left to the exact step. Reads a block from any
  // character on, which the padding behind the line allows. Returns the
  // class then current.
  template <class Blocks>
  CharClass colour_unbounded(CharClass current, const Codes& codes) {
    while (!at_end()) {
      if (colour_block<Blocks>(current, codes)) continue;
      if (at_end() || kClassOf[peek()] != CharClass::None) break;
      // No class: no code, and the class stays.
      take();
    }
    return current;
  }

  // Colours the characters of the next block in front of its first stop: a
  // text piece up to each change, then its code, and flushes the line when
  // a code reaches the flush position. False when it stopped in front of a
  // character of no class or "@".
  template <class Blocks>
  bool colour_block(CharClass& current, const Codes& codes) {
    BlockClasses classes;
    const BlockScan scan = scan_block<Blocks>(next_, current, classes);
    const char* const in = next_;
    const char* from = in;  // the first character not yet written out
    char* to = text_ + done_;
    // Texts between changes are mostly shorter than a code piece: one store
    // of that size, and more only for a longer one.
    auto copy_text = [&to, &from, in](std::size_t at) {
      const auto length = static_cast<std::size_t>(in + at - from);
      copy_in_blocks<Blocks, kPieceSize>(to, from, length);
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
      std::memcpy(to, codes.piece(cls), kPieceSize);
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
  template <class Blocks>
  void finish() {
    take<Blocks>(rest_size());
    char* end = piece_start() + std::min(piece_size(), kPieceLimit);
    std::memcpy(end, kLineEnd.data(), kLineEnd.size());
    out_.end_piece(end + kLineEnd.size());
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
  std::size_t piece_size() const { return done_ + (split_ ? 0 : kIndent.size()); }

  TextSink& out_;
  char* text_;  // the working line, behind the indent
  const char* next_;
  const char* end_;
  std::size_t done_ = 0;
  bool split_ = false;
};

// Without class colouring: the markers become the highlight and the text
// colour in turn. Each search starts behind the code just inserted, so a
// code never becomes part of a marker: the markers are those of the line,
// found 64 bytes a step. The working line keeps 255 characters, a code
// pushing the end of the line off.
template <class Blocks>
void colourise_plain_in_piece(PaddedLine body_line, const ColourSettings& colours, char* piece,
                              TextSink& out);

template <class Blocks>
void colourise_plain(PaddedLine body_line, const ColourSettings& colours, TextSink& out) {
  if (write_unmarked_body_line<Blocks>(body_line, out)) return;
  char* const piece = out.begin_piece();
  std::memcpy(piece, kIndent.data(), kIndent.size());
  colourise_plain_in_piece<Blocks>(body_line, colours, piece, out);
}

// The same in the piece begun at piece, whose indent stands: for a line
// known to hold an "@".
template <class Blocks>
void colourise_plain_in_piece(PaddedLine body_line, const ColourSettings& colours, char* piece,
                              TextSink& out) {
  const std::string_view line = body_line.text.substr(0, Line::capacity);
  const char* const in = line.data();
  char* const text = piece + kIndent.size();
  std::size_t done = 0;           // the working line written so far
  std::size_t from = 0;           // the first character of line not yet in it
  std::size_t end = line.size();  // behind the last character it keeps
  auto take_to = [&](std::size_t place) {
    copy_in_blocks<Blocks, 64>(text + done, in + from, place - from);
    done += place - from;
  };
  bool opening = true;
  for (std::size_t at = 0; at + 1 < line.size(); at += 64) {
    for (std::uint64_t markers = markers_in_64<Blocks>(line, at); markers != 0;
         markers &= markers - 1) {
      const std::size_t marker = at + static_cast<std::size_t>(std::countr_zero(markers));
      if (marker + kMarker.size() > end) break;
      take_to(marker);
      from = marker + kMarker.size();
      const ColourCode& code = opening ? colours[HighlightColour] : colours[TextColour];
      opening = !opening;
      std::memcpy(text + done, code.data(), ColourCode::capacity);
      done += std::min(code.size(), Line::capacity - done);
      end = std::min(end, from + (Line::capacity - done));
    }
  }
  take_to(end);
  char* const line_end = piece + std::min(kIndent.size() + done, kPieceLimit);
  std::memcpy(line_end, kLineEnd.data(), kLineEnd.size());
  out.end_piece(line_end + kLineEnd.size());
}

template <class Blocks>
void colourise_by_class(PaddedLine body_line, const Colouriser::ClassCodes& class_codes,
                        const ColourSettings& colours, TextSink& out) {
  const Codes codes{class_codes};
  WorkingLine line{body_line.text, out};
  CharClass current = CharClass::None;
  while (true) {
    current = line.colour_unbounded<Blocks>(current, codes);
    if (line.at_end()) break;
    // One step at a time near the limits and at "@".
    if (line.at_marker()) {
      // The highlighted text is not examined and leaves the class alone.
      line.skip_marker();
      line.insert(colours[HighlightColour]);
      const std::size_t close = line.find_marker<Blocks>();
      if (close == std::string_view::npos) break;
      line.take<Blocks>(close);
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
        line.flush();
        continue;
      }
      if (line.at_end()) break;
    }
    line.take();
  }
  line.finish<Blocks>();
}

}  // namespace
}  // namespace kx::news
