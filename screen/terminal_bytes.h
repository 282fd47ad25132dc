// The bytes a caller's terminal gets, read as a terminal reads them: text,
// and control sequences ESC [ parameters final (CSI). Only the pieces that
// tell what a screen holds are read here; drawing it is left to a renderer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kx::screen {

inline constexpr std::string_view kAnsiClearScreen = "\x1B[2J";
// The cursor to the top left, as a DOS terminal's clear-screen also puts it.
inline constexpr std::string_view kCursorHome = "\x1B[H";

struct ControlSequence {
  std::string_view parameters;  // digits and ';' (a leading '?' kept)
  char final = 0;               // '@' to '~'
};

// Calls on_text with each run of bytes outside control sequences and
// on_sequence with each sequence, in order. An ESC that begins no complete
// sequence counts as text.
template <class OnText, class OnSequence>
void scan_terminal_bytes(std::string_view bytes, OnText on_text, OnSequence on_sequence) {
  std::size_t text_start = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != '\x1B' || i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      ++i;
      continue;
    }
    std::size_t end = i + 2;
    while (end < bytes.size() &&
           (bytes[end] == ';' || bytes[end] == '?' || (bytes[end] >= '0' && bytes[end] <= '9')))
      ++end;
    if (end == bytes.size() || bytes[end] < '@' || bytes[end] > '~') {
      ++i;
      continue;
    }
    if (i > text_start) on_text(bytes.substr(text_start, i - text_start));
    on_sequence(ControlSequence{bytes.substr(i + 2, end - i - 2), bytes[end]});
    i = text_start = end + 1;
  }
  if (text_start < bytes.size()) on_text(bytes.substr(text_start));
}

// The number-th parameter (from 0) of a sequence; an empty or missing one,
// or one that is no number, gives fallback. Large values stop at the limit
// of the type.
std::uint32_t sequence_parameter(std::string_view parameters, std::size_t number,
                                 std::uint32_t fallback);

// The colours and attributes that SGR sequences (final 'm') leave in force.
struct TextAttributes {
  bool bold = false;
  bool blink = false;
  bool inverse = false;
  int foreground = 7;  // ANSI order: 0 black, 1 red, ... 7 white
  int background = 0;

  // Applies one SGR sequence's parameters.
  void apply(std::string_view parameters);
  // Applies every SGR sequence of the bytes in order.
  void apply_all(std::string_view bytes);
  // One sequence that sets exactly these attributes whatever was in force.
  std::string sequence() const;

  bool operator==(const TextAttributes&) const = default;
};

}  // namespace kx::screen
