/*
 * Turns one body line into coloured bytes. The class codes are gathered once at construction;
 * after that each line goes to the by-class or the plain routine as char_class_colouring says. The
 * free functions build a colouriser for the one call and first copy their text into a padded
 * buffer.
 */
#include "generator/colouriser.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/vector_path.h"
#include "generator/colour_steps.h"

namespace kx::news {

Colouriser::Colouriser(const ColourSettings& colours)
    : colours_(colours), codes_(class_codes(colours)) {}

void Colouriser::write_topic_start(TextSink& out) const {
  if (!colours_.char_class_colouring) out.write(colours_[TextColour]);
}

void Colouriser::write_body_line(PaddedLine body_line, TextSink& out) const {
  on_vector_path([&](auto blocks) {
    using Blocks = decltype(blocks);
    if (colours_.char_class_colouring)
      colourise_by_class<Blocks>(body_line, codes_, colours_, out);
    else
      colourise_plain<Blocks>(body_line, colours_, out);
  });
}

void write_topic_start(const ColourSettings& colours, TextSink& out) {
  Colouriser(colours).write_topic_start(out);
}

void colourise_body_line(std::string_view body_line, const ColourSettings& colours, TextSink& out) {
  // Only the first 255 characters count; the rest of the copy is padding.
  std::array<char, Line::capacity + kLinePadding> padded{};
  const std::size_t length = std::min(body_line.size(), Line::capacity);
  // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
  if (length != 0) std::memcpy(padded.data(), body_line.data(), length);
  Colouriser(colours).write_body_line({{padded.data(), length}}, out);
}

}  // namespace kx::news
