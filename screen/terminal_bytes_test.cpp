/*
 * Runs tables of byte strings through the splitter for text and control sequences, the lookup of a
 * numbered parameter, and the state that SGR sequences leave behind. The splitter is watched
 * through scanned(), which flattens both callbacks into one string, so order and boundaries are
 * compared at once. The attribute test goes both ways, from bytes to state and from that state
 * back to a sequence.
 */
#include "screen/terminal_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::screen {
namespace {

// Text runs as they are, each sequence as <parameters final>.
std::string scanned(std::string_view bytes) {
  std::string out;
  // The bar that closes each run shows where runs end: "a" and "b" in two runs give "a|b|", in one
  // "ab|".
  scan_terminal_bytes(
      bytes, [&](std::string_view text) { out.append(text).push_back('|'); },
      [&](const ControlSequence& sequence) {
        out.append("<").append(sequence.parameters).append(1, sequence.final).append(">");
      });
  return out;
}

TEST(ScanTerminalBytes, SplitsTextAndSequences) {
  struct Case {
    std::string_view bytes;
    std::string_view scanned;
  } cases[] = {
      {"", ""},
      {"plain \xC4\xC4 text", "plain \xC4\xC4 text|"},
      {"\x1B[1;34m\xDA\x1B[0m", "<1;34m>\xDA|<0m>"},
      {"a\x1B[2J\x1B[Hb", "a|<2J><H>b|"},
      {"\x1B[?25l\x1B[255D", "<?25l><255D>"},
      // An ESC that begins no whole sequence is text.
      {"\x1B"
       "x\x1B[",
       "\x1B"
       "x\x1B[|"},
      {"\x1B[12", "\x1B[12|"},
      {"\x1B[1\x01m", "\x1B[1\x01m|"},
      {"\x1B\x1B[m", "\x1B|<m>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scanned(c.bytes), c.scanned) << ::testing::PrintToString(std::string(c.bytes));
}

// Parameters count from 0, and 7 is the default, given for an empty one, one past the end ("12;34"
// number 2) and "?25". A written 0 stays 0, and 99999999999 is held at the 32-bit maximum.
TEST(SequenceParameter, NumbersDefaultsAndLimits) {
  struct Case {
    std::string_view parameters;
    std::size_t number;
    std::uint32_t value;
  } cases[] = {
      {"", 0, 7},   {"12", 0, 12}, {"12;34", 1, 34}, {"12;34", 2, 7},
      {";5", 0, 7}, {";5", 1, 5},  {"?25", 0, 7},    {"99999999999", 0, 4294967295u},
      {"0", 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sequence_parameter(c.parameters, c.number, 7), c.value)
        << c.parameters << " #" << c.number;
}

TEST(TextAttributes, WhatSgrSequencesLeaveInForce) {
  struct Case {
    std::string_view bytes;
    TextAttributes attributes;
  } cases[] = {
      {"", {}},
      {"\x1B[1;31m", {.bold = true, .foreground = 1}},
      {"\x1B[1;31m\x1B[0;34m", {.foreground = 4}},
      {"\x1B[1;31m\x1B[m", {}},
      {"\x1B[1m\x1B[36m", {.bold = true, .foreground = 6}},
      {"\x1B[1;5;7;33;44m",
       {.bold = true, .blink = true, .inverse = true, .foreground = 3, .background = 4}},
      {"\x1B[1;5;7;33;44m\x1B[22;25;27;39;49m", {}},
      {"\x1B[0;1;34;40m\x1B[2J\x1B[H\x1B[255D", {.bold = true, .foreground = 4}},
  };
  for (const Case& c : cases) {
    TextAttributes attributes;
    attributes.apply_all(c.bytes);
    EXPECT_EQ(attributes, c.attributes) << ::testing::PrintToString(std::string(c.bytes));
    // The sequence sets the same state from any other one.
    TextAttributes again{
        .bold = true, .blink = true, .inverse = true, .foreground = 5, .background = 6};
    // The starting state has everything set, so a sequence that named only what is on would leave
    // bold or colour 5 behind.
    again.apply_all(attributes.sequence());
    EXPECT_EQ(again, c.attributes) << attributes.sequence();
  }
}

}  // namespace
}  // namespace kx::screen
