// PNG pictures decoded into RGB pixels, to check what a picture shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::preview::testing {

struct Rgb {
  unsigned char red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The PC colours as DOS terminals show them.
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kGrey{170, 170, 170};
inline constexpr Rgb kBrightBlue{85, 85, 255};
inline constexpr Rgb kBrightRed{255, 85, 85};
inline constexpr Rgb kBrightYellow{255, 255, 85};
inline constexpr Rgb kBrightCyan{85, 255, 255};

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<Rgb> rgb;  // rows from the top

  Rgb at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
  // How many pixels of the text cell (column, row) have the colour, for cells
  // of cell_width by 16 pixels.
  int count_in_cell(int column, int row, Rgb colour, int cell_width) const;
};

// Nothing when the bytes are no PNG picture.
std::optional<Pixels> decode_png(std::string_view png);

std::string describe(Rgb colour);

}  // namespace kx::preview::testing
