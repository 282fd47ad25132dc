// The classes of a block of characters at once, on each vector path, with
// where the class changes and where the block stops: the quick step of class
// colouring. Every table here is built from the classes' facts
// (char_classes.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "common/byte_blocks.h"
#include "generator/char_classes.h"

namespace kx::news {
// Of internal linkage, so that each file builds its own: the vector paths'
// targets never meet in one definition.
namespace {

// Characters are classed this many at a time: most lines are one block.
constexpr std::size_t kBlockSize = 64;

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

// A block's class of a byte: "@" stops it.
constexpr CharClass block_class_of(unsigned char c) {
  const CharClass cls = kClassOf[c];
  return cls == CharClass::MarkerStart ? CharClass::None : cls;
}

// Portable: one character at a time.
template <class Blocks>
BlockScan scan_block(const char* block, CharClass current, BlockClasses& classes) {
  BlockScan scan{0, 0};
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    const CharClass cls = block_class_of(static_cast<unsigned char>(block[i]));
    classes[i] = cls;
    if (cls == CharClass::None) scan.stops |= std::uint64_t{1} << i;
    if (cls != current) scan.changes |= std::uint64_t{1} << i;
    current = cls;
  }
  return scan;
}

// What both vector classifiers take for granted of the classes: upper- and
// lower-case letters differ in bit 0x20 alone, which the space has too;
// the signs and digits are one run up to "@".
static_assert((kUpperLetters.first | 0x20) == kLowerLetters.first &&
              (kUpperLetters.last | 0x20) == kLowerLetters.last &&
              (kUpperLetters.first & 0x20) == 0 && (kUpperLetters.last & 0x20) == 0 &&
              (kSpace & 0x20) != 0);
static_assert(kSigns[0].last + 1 == kDigits.first && kDigits.last + 1 == kSigns[1].first &&
              kSigns[1].last == kMarkerStart);
static_assert(static_cast<int>(CharClass::Upper) == 1 && static_cast<int>(CharClass::Lower) == 2);

#ifdef KX_VECTOR_BLOCKS
// Whether each of sixteen bytes is one of the special letters from First
// on, Count of them, in a tree of comparisons.
template <std::size_t First, std::size_t Count>
__m128i is_special_letter(__m128i bytes) {
  if constexpr (Count == 1) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(kSpecialLetters[First])));
  } else {
    constexpr std::size_t kHalf = Count / 2;
    return _mm_or_si128(is_special_letter<First, kHalf>(bytes),
                        is_special_letter<First + kHalf, Count - kHalf>(bytes));
  }
}

// The classes of sixteen characters, with None for "@".
__m128i classify(const char* piece) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(piece));
  auto all = [](int c) { return _mm_set1_epi8(static_cast<char>(c)); };
  // Shifted so that first becomes -128: one signed compare tests the range.
  auto in_range = [&all](__m128i v, int first, int last) {
    return _mm_cmplt_epi8(_mm_add_epi8(v, all(0x80 - first)), all(0x80 + last - first + 1));
  };
  auto as = [&all](__m128i members, CharClass cls) {
    return _mm_and_si128(members, all(static_cast<int>(cls)));
  };
  // Bit 0x20 is set in the space and the lower-case letters, clear in the
  // upper-case ones: Upper or Lower is that bit plus one.
  const __m128i one = all(1);
  const __m128i letter_class = _mm_and_si128(
      _mm_or_si128(
          in_range(_mm_or_si128(bytes, all(0x20)), kLowerLetters.first, kLowerLetters.last),
          _mm_cmpeq_epi8(bytes, all(kSpace))),
      _mm_add_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 5), one), one));
  // The digits lie inside the run of the signs, which leaves out "@".
  const __m128i sign_class = _mm_xor_si128(
      as(in_range(bytes, kSigns[0].first, kMarkerStart - 1), CharClass::Other),
      _mm_and_si128(in_range(bytes, kDigits.first, kDigits.last),
                    all(static_cast<int>(CharClass::Other) ^ static_cast<int>(CharClass::Digit))));
  const __m128i special = is_special_letter<0, kSpecialLetters.size()>(bytes);
  return _mm_or_si128(_mm_or_si128(letter_class, sign_class), as(special, CharClass::Umlaut));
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
#endif

// The classes of 32 characters by table: flags for the high and for the low
// half of each byte, of which a character has those both halves have, then
// the class of the flags it has. A letter's flag says letter, and bit 0x20
// of the byte says which case.
namespace nibble_flags {
constexpr int kLetterFirstHalf = 0x01;   // "A" to "O", "a" to "o"
constexpr int kLetterSecondHalf = 0x02;  // "P" to "Z", "p" to "z"
constexpr int kDigit = 0x04;
constexpr int kSign = 0x08;  // the run of signs and digits
constexpr int kSpaceFlag = 0x10;
// One for each high half among the special letters.
constexpr std::array<int, 3> kSpecial{0x20, 0x40, 0x80};
}  // namespace nibble_flags

// The special letters fit the flags: a flag for each high half among them.
static_assert(
    [] {
      std::array<bool, 16> seen{};
      std::size_t halves = 0;
      for (unsigned char letter : kSpecialLetters) {
        if (!seen[letter >> 4]) ++halves;
        seen[letter >> 4] = true;
      }
      return halves <= nibble_flags::kSpecial.size();
    }(),
    "the special letters lie in at most three high halves");

struct NibbleTables {
  std::array<std::uint8_t, 16> by_high_half;
  std::array<std::uint8_t, 16> by_low_half;
  // The class of the flags, by their low and their high half; a digit is a
  // sign as well, and the digit counts.
  std::array<std::uint8_t, 16> class_of_low_flags;
  std::array<std::uint8_t, 16> class_of_high_flags;
};

constexpr NibbleTables kNibbleTables = [] {
  using namespace nibble_flags;
  NibbleTables tables{};
  auto high = [&tables](unsigned byte, int flags) {
    tables.by_high_half[byte >> 4] =
        static_cast<std::uint8_t>(tables.by_high_half[byte >> 4] | flags);
  };
  auto low = [&tables](unsigned first, unsigned last, int flags) {
    for (unsigned i = first & 15; i <= (last & 15); ++i)
      tables.by_low_half[i] = static_cast<std::uint8_t>(tables.by_low_half[i] | flags);
  };
  auto cls = [](CharClass c) { return static_cast<std::uint8_t>(c); };
  for (unsigned letter : {kUpperLetters.first, kLowerLetters.first}) high(letter, kLetterFirstHalf);
  for (unsigned letter : {kUpperLetters.last, kLowerLetters.last}) high(letter, kLetterSecondHalf);
  low(kUpperLetters.first, 0x0F, kLetterFirstHalf);
  low(0x00, kUpperLetters.last, kLetterSecondHalf);
  high(kDigits.first, kDigit);
  low(kDigits.first, kDigits.last, kDigit);
  high(kSigns[0].first, kSign);
  high(kMarkerStart - 1, kSign);
  low(kSigns[0].first, kMarkerStart - 1, kSign);
  high(kSpace, kSpaceFlag);
  low(kSpace, kSpace, kSpaceFlag);
  std::array<int, 16> special_flag{};  // by high half
  std::size_t used = 0;
  for (unsigned char letter : kSpecialLetters) {
    int& flag = special_flag[letter >> 4];
    if (flag == 0) flag = kSpecial[used++];
    high(letter, flag);
    low(letter, letter, flag);
  }
  tables.class_of_low_flags[kLetterFirstHalf] = cls(CharClass::Upper);
  tables.class_of_low_flags[kLetterSecondHalf] = cls(CharClass::Upper);
  tables.class_of_low_flags[kDigit] = cls(CharClass::Digit);
  tables.class_of_low_flags[kDigit | kSign] = cls(CharClass::Digit);
  tables.class_of_low_flags[kSign] = cls(CharClass::Other);
  tables.class_of_high_flags[kSpaceFlag >> 4] = cls(CharClass::Lower);
  for (int flag : kSpecial) tables.class_of_high_flags[flag >> 4] = cls(CharClass::Umlaut);
  return tables;
}();

// The class the tables give a byte, as the AVX2 path works it out.
constexpr CharClass nibble_class_of(unsigned byte) {
  const unsigned flags =
      kNibbleTables.by_low_half[byte & 15] & kNibbleTables.by_high_half[byte >> 4];
  unsigned cls =
      kNibbleTables.class_of_low_flags[flags & 15] | kNibbleTables.class_of_high_flags[flags >> 4];
  if (cls == static_cast<unsigned>(CharClass::Upper)) cls += (byte >> 5) & 1;
  return static_cast<CharClass>(cls);
}
static_assert(
    [] {
      for (unsigned byte = 0; byte < 256; ++byte)
        if (nibble_class_of(byte) != block_class_of(static_cast<unsigned char>(byte))) return false;
      return true;
    }(),
    "the nibble tables give every byte its class");

#ifdef KX_VECTOR_BLOCKS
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
      _mm256_shuffle_epi8(both_lanes(kNibbleTables.by_low_half), _mm256_and_si256(bytes, low_half)),
      _mm256_shuffle_epi8(both_lanes(kNibbleTables.by_high_half), high_of(bytes)));
  const __m256i classes = _mm256_or_si256(
      _mm256_shuffle_epi8(both_lanes(kNibbleTables.class_of_low_flags),
                          _mm256_and_si256(flags, low_half)),
      _mm256_shuffle_epi8(both_lanes(kNibbleTables.class_of_high_flags), high_of(flags)));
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

}  // namespace
}  // namespace kx::news
