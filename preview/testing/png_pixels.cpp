/*
 * Decodes PNG bytes with libpng into a plain list of RGB pixels and counts colours in it by text
 * cell, so that tests can check a picture without knowing its glyphs.
 */
#include "preview/testing/png_pixels.h"

#include <png.h>

#include <cstring>

namespace kx::preview::testing {

int Pixels::count_in_cell(int column, int row, Rgb colour, int cell_width) const {
  int count = 0;
  // Cell (2, 1) at a width of 9 covers x 18 to 26 and y 16 to 31. The cell must lie inside the
  // picture, as at() checks no bounds.
  for (int y = row * 16; y < (row + 1) * 16; ++y)
    for (int x = column * cell_width; x < (column + 1) * cell_width; ++x)
      if (at(x, y) == colour) ++count;
  return count;
}

std::optional<Pixels> decode_png(std::string_view png) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  // Set between the two read calls: libpng then converts whatever the file holds to three bytes a
  // pixel, and PNG_IMAGE_SIZE below depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return std::nullopt;
  Pixels pixels;
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  pixels.rgb.resize(bytes.size() / 3);
  for (std::size_t i = 0; i < pixels.rgb.size(); ++i)
    pixels.rgb[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  return pixels;
}

std::string describe(Rgb colour) {
  return "(" + std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
         std::to_string(colour.blue) + ")";
}

}  // namespace kx::preview::testing
