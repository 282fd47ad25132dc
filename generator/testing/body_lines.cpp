#include "generator/testing/body_lines.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/vector_path.h"
#include "generator/body_line.h"
#include "generator/bounded_text.h"
#include "generator/colouriser.h"
#include "generator/line_blocks.h"

namespace kx::news::testing {
namespace {

// Begins the line's piece in out with the line copied behind the indent,
// as the pass copies a line while it reads it; at_sign tells whether the
// line holds an "@".
template <class Blocks>
char* begin_body_line(std::string_view line, TextSink& out, bool& at_sign) {
  char* const piece = out.begin_piece();
  std::memcpy(piece, kBodyIndent.data(), kBodyIndent.size());
  at_sign = !copy_line_in_blocks<Blocks>(line, piece + kBodyIndent.size());
  return piece;
}

}  // namespace

void write_topic_start(const ColourSettings& colours, TextSink& out) {
  Colouriser(colours).write_topic_start(out);
}

void colourise_body_line(std::string_view body_line, const ColourSettings& colours, TextSink& out) {
  // Only the first 255 characters count; the rest of the copy is padding.
  std::array<char, Line::capacity + kLinePadding> padded{};
  const std::size_t length = std::min(body_line.size(), Line::capacity);
  if (length != 0) std::memcpy(padded.data(), body_line.data(), length);
  const PaddedLine line{{padded.data(), length}};
  const Colouriser colouriser{colours};
  on_vector_path([&](auto blocks) {
    using Blocks = decltype(blocks);
    if (colours.char_class_colouring) {
      colouriser.write_by_class<Blocks>(line, out);
      return;
    }
    bool at_sign = false;
    char* const piece = begin_body_line<Blocks>(line.text, out, at_sign);
    colouriser.end_uncoloured_line<Blocks>(piece, line, at_sign, out);
  });
}

void write_plain_body_line(PaddedLine body_line, TextSink& out) {
  const std::string_view line = body_line.text.substr(0, Line::capacity);
  on_vector_path([&](auto blocks) {
    using Blocks = decltype(blocks);
    bool at_sign = false;
    char* const piece = begin_body_line<Blocks>(line, out, at_sign);
    end_plain_body_line<Blocks>(piece, line, at_sign, out);
  });
}

bool write_unmarked_body_line(PaddedLine body_line, TextSink& out) {
  // Markers anywhere in the line count, also behind the characters written:
  // removing one moves them forward.
  const std::string_view line = body_line.text.substr(0, Line::capacity);
  return on_vector_path([&](auto blocks) {
    bool at_sign = false;
    char* const piece = begin_body_line<decltype(blocks)>(line, out, at_sign);
    if (at_sign && line.find(kHighlightMarker) != std::string_view::npos) {
      out.drop_piece();
      return false;
    }
    end_body_line(piece, line.size(), out);
    return true;
  });
}

std::size_t remove_markers(std::string_view line, char* text) {
  return on_vector_path(
      [&](auto blocks) { return remove_markers_in_blocks<decltype(blocks)>(line, text); });
}

}  // namespace kx::news::testing
