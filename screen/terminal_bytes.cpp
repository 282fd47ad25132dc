#include "screen/terminal_bytes.h"

#include <limits>

namespace kx::screen {

std::uint32_t sequence_parameter(std::string_view parameters, std::size_t number,
                                 std::uint32_t fallback) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < number; ++i) {
    start = parameters.find(';', start);
    if (start == std::string_view::npos) return fallback;
    ++start;
  }
  std::string_view text = parameters.substr(start, parameters.find(';', start) - start);
  if (text.empty()) return fallback;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return fallback;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > std::numeric_limits<std::uint32_t>::max())
      return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(value);
}

void TextAttributes::apply(std::string_view parameters) {
  // An empty parameter, as in "\x1B[m", is a reset.
  for (std::size_t start = 0;;) {
    const std::size_t end = parameters.find(';', start);
    const std::uint32_t code = sequence_parameter(parameters.substr(start, end - start), 0, 0);
    if (code == 0) {
      *this = TextAttributes{};
    } else if (code == 1 || code == 22) {
      bold = code == 1;
    } else if (code == 5 || code == 25) {
      blink = code == 5;
    } else if (code == 7 || code == 27) {
      inverse = code == 7;
    } else if (code >= 30 && code <= 37) {
      foreground = static_cast<int>(code - 30);
    } else if (code == 39) {
      foreground = TextAttributes{}.foreground;
    } else if (code >= 40 && code <= 47) {
      background = static_cast<int>(code - 40);
    } else if (code == 49) {
      background = TextAttributes{}.background;
    }
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

void TextAttributes::apply_all(std::string_view bytes) {
  scan_terminal_bytes(
      bytes, [](std::string_view) {},
      [this](const ControlSequence& sequence) {
        if (sequence.final == 'm') apply(sequence.parameters);
      });
}

std::string TextAttributes::sequence() const {
  std::string text = "\x1B[0";
  if (bold) text += ";1";
  if (blink) text += ";5";
  if (inverse) text += ";7";
  text += ";3";
  text += static_cast<char>('0' + foreground);
  text += ";4";
  text += static_cast<char>('0' + background);
  text += 'm';
  return text;
}

}  // namespace kx::screen
