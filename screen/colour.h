// Terminal colours for PC text attributes.
#pragma once

#include <string>

namespace kx::screen {

// ANSI SGR sequence for a PC text attribute: low nibble foreground (bit 3
// bright), bits 4 to 6 background, bit 7 blink. The sequence starts from a
// reset so that it does not depend on what the terminal showed before.
std::string ansi_for_attribute(unsigned char attribute);

}  // namespace kx::screen
