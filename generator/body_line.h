// The usual body line: indent, the line as it stands, CR LF. It is what
// "News.Asc" gets for a line without highlight markers, and "News.Ans" too
// when it colours no character classes; "News.Asc" gets it with its markers
// removed. The pass copies each line behind the indent as it reads it, and
// ends it here.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "generator/bounded_text.h"
#include "generator/line_blocks.h"
#include "generator/padded_line.h"
#include "generator/text_sink.h"

namespace kx::news {

inline constexpr std::string_view kBodyIndent = "  ";
inline constexpr std::string_view kHighlightMarker = "@_";

static_assert(kLinePadding >= 32, "a block of the widest path");
static_assert(TextSink::kPieceRoom >= kBodyIndent.size() + Line::capacity + kLinePadding);

// The line's indent and line end around the text of length characters that
// stands behind the indent at piece.
inline void end_body_line(char* piece, std::size_t length, TextSink& out) {
  char* end = piece + kBodyIndent.size() + std::min(length, Line::capacity - kBodyIndent.size());
  std::memcpy(end, kLineEnd.data(), kLineEnd.size());
  out.end_piece(end + kLineEnd.size());
}

// A body line of "News.Asc" whose text (at most 255 characters) stands
// behind the indent at piece: at_sign tells whether it holds an "@", and
// its markers are then removed. Indent and line keep 255 characters
// together.
template <class Blocks>
void end_plain_body_line(char* piece, std::string_view line, bool at_sign, TextSink& out) {
  end_body_line(
      piece,
      at_sign ? remove_markers_in_blocks<Blocks>(line, piece + kBodyIndent.size()) : line.size(),
      out);
}

}  // namespace kx::news
