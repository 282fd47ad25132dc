// The colour slots and the character-class switch of "News.Ans". The
// configuration file changes them once at the start of a run; everything
// after that only reads them.
#pragma once

#include <array>
#include <cstddef>

#include "generator/bounded_text.h"

namespace kx::news {

// Normally an ANSI SGR sequence, but any text the sysop configured; written
// into "News.Ans" unchanged.
using ColourCode = BoundedText<10>;

enum ColourSlot : std::size_t {
  UpperColour,
  LowerColour,
  DigitColour,
  OtherColour,
  UmlautColour,
  TextColour,
  HighlightColour,
  TopicColour,
  DateColour,
};
inline constexpr std::size_t kColourSlots = DateColour + 1;

struct ColourSettings {
  // Indexed by ColourSlot.
  std::array<ColourCode, kColourSlots> slots = {
      ColourCode{"\x1B[1;37m"}, ColourCode{"\x1B[1;33m"}, ColourCode{"\x1B[32m"},
      ColourCode{"\x1B[35m"},   ColourCode{"\x1B[34m"},   ColourCode{"\x1B[0;37m"},
      ColourCode{"\x1B[1;31m"}, ColourCode{"\x1B[1;33m"}, ColourCode{"\x1B[1;33m"},
  };
  bool char_class_colouring = false;

  ColourCode& operator[](ColourSlot slot) { return slots[slot]; }
  const ColourCode& operator[](ColourSlot slot) const { return slots[slot]; }
};

}  // namespace kx::news
