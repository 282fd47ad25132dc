// The character classes of "News.Ans" with class colouring: the bytes of
// each class, its colour slot, every byte's class, and each class's code
// as a pass copies it. The block scans of the vector paths
// (class_scan.h) build their tables from the same facts.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include "generator/colour_settings.h"

namespace kx::news {

// MarkerStart is "@" (class Other): it may open a highlight marker, so the
// quick steps leave it to the exact one.
enum class CharClass : unsigned char { None, Upper, Lower, Digit, Umlaut, Other, MarkerStart };

// The classes with a colour: Upper to Other.
inline constexpr std::size_t kColouredClasses = static_cast<std::size_t>(CharClass::Other);

struct ByteRange {
  unsigned char first;
  unsigned char last;
};

// Class Upper and, with the space, class Lower.
inline constexpr ByteRange kUpperLetters{'A', 'Z'};
inline constexpr ByteRange kLowerLetters{'a', 'z'};
inline constexpr unsigned char kSpace = ' ';
inline constexpr ByteRange kDigits{'0', '9'};
// Class Other: "#" to "/" and ":" to "@", on either side of the digits.
inline constexpr std::array<ByteRange, 2> kSigns{{{0x23, 0x2F}, {0x3A, 0x40}}};
inline constexpr unsigned char kMarkerStart = '@';
// Class Umlaut: the code page 437 umlauts and sharp s (ü ä Ä ö Ö Ü ß).
inline constexpr std::array<unsigned char, 7> kSpecialLetters{0x81, 0x84, 0x8E, 0x94,
                                                              0x99, 0x9A, 0xE1};

inline constexpr std::array<CharClass, 256> kClassOf = [] {
  std::array<CharClass, 256> table{};
  auto set = [&table](ByteRange range, CharClass cls) {
    for (unsigned c = range.first; c <= range.last; ++c) table[c] = cls;
  };
  set(kUpperLetters, CharClass::Upper);
  set(kLowerLetters, CharClass::Lower);
  table[kSpace] = CharClass::Lower;
  set(kDigits, CharClass::Digit);
  for (ByteRange signs : kSigns) set(signs, CharClass::Other);
  for (unsigned char c : kSpecialLetters) table[c] = CharClass::Umlaut;
  table[kMarkerStart] = CharClass::MarkerStart;
  return table;
}();

// The colour of each class with one, by class from Upper on.
inline constexpr std::array<ColourSlot, kColouredClasses> kClassSlots{
    UpperColour, LowerColour, DigitColour, UmlautColour, OtherColour};

// The code of each class, indexed by class (None has an empty one), each
// held in a piece that is copied whole.
class ClassCodes {
 public:
  static constexpr std::size_t kPiece = 16;
  static_assert(kPiece >= ColourCode::capacity);

  explicit ClassCodes(const ColourSettings& colours) {
    for (std::size_t i = 0; i < kColouredClasses; ++i) {
      const ColourCode& code = colours[kClassSlots[i]];
      std::memcpy(pieces_[i + 1].data(), code.data(), code.size());
      sizes_[i + 1] = code.size();
    }
  }
  const char* piece(CharClass cls) const { return pieces_[index(cls)].data(); }
  std::size_t size(CharClass cls) const { return sizes_[index(cls)]; }

 private:
  static std::size_t index(CharClass cls) { return static_cast<std::size_t>(cls); }

  std::array<std::array<char, kPiece>, kColouredClasses + 1> pieces_{};
  std::array<std::size_t, kColouredClasses + 1> sizes_{};
};

}  // namespace kx::news
