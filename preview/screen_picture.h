// A picture of a caller's screen as an 80-column DOS terminal shows it: the
// code page 437 font in cells of 9 by 16 pixels and the sixteen PC colours,
// drawn by libansilove.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/screen_columns.h"

namespace kx::preview {

inline constexpr int kColumns = static_cast<int>(screen_width::kColumns);
inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;
// The rows of a caller's screen.
inline constexpr std::size_t kScreenRows = 25;
// More rows than any bulletin fills; beyond them a picture would take
// hundreds of megabytes to draw.
inline constexpr std::size_t kMostRows = 5000;

struct Picture {
  std::string png;
  int width = 0;
  int height = 0;
};

// Draws what terminal_bytes (code page 437 text and ANSI sequences, as the
// caller's terminal gets them) put on the screen. rows 0: as many rows as
// the text fills; otherwise exactly that many, like a screen of that height:
// its last rows, and black rows below a shorter text.
Result<Picture> draw_screen(std::string_view terminal_bytes, std::size_t rows);

}  // namespace kx::preview
