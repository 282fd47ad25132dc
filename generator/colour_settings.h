// The colour slots and the character-class switch of "News.Ans". The
// configuration file changes them once at the start of a run; everything
// after that only reads them.
#pragma once

#include "bounded_text.h"

namespace kx {

// Normally an ANSI SGR sequence, but any text the sysop configured; written
// into "News.Ans" unchanged.
using ColourCode = BoundedText<10>;

struct ColourSettings {
  ColourCode UpperColour{"\x1B[1;37m"};
  ColourCode LowerColour{"\x1B[1;33m"};
  ColourCode DigitColour{"\x1B[32m"};
  ColourCode OtherColour{"\x1B[35m"};
  ColourCode UmlautColour{"\x1B[34m"};
  ColourCode TextColour{"\x1B[0;37m"};
  ColourCode HighlightColour{"\x1B[1;31m"};
  ColourCode TopicColour{"\x1B[1;33m"};
  ColourCode DateColour{"\x1B[1;33m"};
  bool CharClassColouring = false;
};

}  // namespace kx
