#include "screen/colour.h"

#include <array>

namespace kx::screen {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr std::array<char, 8> kAnsiDigit = {'0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

std::string ansi_for_attribute(unsigned char attribute) {
  std::string sequence = "\x1B[0;";
  if (attribute & 0x08) sequence += "1;";
  if (attribute & 0x80) sequence += "5;";
  sequence += '3';
  sequence += kAnsiDigit[attribute & 0x07];
  sequence += ";4";
  sequence += kAnsiDigit[(attribute >> 4) & 0x07];
  sequence += 'm';
  return sequence;
}

}  // namespace kx::screen
