// The usual body line: indent, the line as it stands, CR LF. It is what
// "News.Asc" gets for a line without highlight markers, and "News.Ans" too
// when it colours no character classes; "News.Asc" gets it with its markers
// removed.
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

// Copies the line behind to, whole blocks of bytes (the padding allows it);
// false when the line holds an "@". On the vector path in use.
bool copy_body_text(std::string_view line, char* to);
// Writes line without its highlight markers to text; returns the length.
std::size_t remove_markers(std::string_view line, char* text);

// The line's indent and line end around the text of length characters that
// stands behind the indent at piece.
inline void end_body_line(char* piece, std::size_t length, TextSink& out) {
  char* end = piece + kBodyIndent.size() + std::min(length, Line::capacity - kBodyIndent.size());
  std::memcpy(end, kLineEnd.data(), kLineEnd.size());
  out.end_piece(end + kLineEnd.size());
}

// Writes the line unless it holds a highlight marker; false then, and
// nothing is written. Indent and line keep 255 characters together. Inline,
// with the copy of the vector path of Blocks or the one in use: it runs for
// most lines of a bulletin.
template <class Copy>
bool write_unmarked_body_line_by(PaddedLine body_line, TextSink& out, Copy copy) {
  // Markers anywhere in the line count, also behind the characters written:
  // removing one moves them forward.
  const std::string_view line = body_line.text.substr(0, Line::capacity);
  char* const piece = out.begin_piece();
  std::memcpy(piece, kBodyIndent.data(), kBodyIndent.size());
  if (!copy(line, piece + kBodyIndent.size()) &&
      line.find(kHighlightMarker) != std::string_view::npos) {
    out.drop_piece();
    return false;
  }
  end_body_line(piece, line.size(), out);
  return true;
}
inline bool write_unmarked_body_line(PaddedLine body_line, TextSink& out) {
  return write_unmarked_body_line_by(body_line, out, copy_body_text);
}
template <class Blocks>
bool write_unmarked_body_line(PaddedLine body_line, TextSink& out) {
  return write_unmarked_body_line_by(body_line, out, copy_line_in_blocks<Blocks>);
}

// A body line of "News.Asc": indent, the line with its highlight markers
// removed, CR LF.
template <class Copy, class Remove>
void write_plain_body_line_by(PaddedLine body_line, TextSink& out, Copy copy, Remove remove) {
  const std::string_view line = body_line.text.substr(0, Line::capacity);
  char* const piece = out.begin_piece();
  std::memcpy(piece, kBodyIndent.data(), kBodyIndent.size());
  char* const text = piece + kBodyIndent.size();
  const std::size_t length = copy(line, text) ? line.size() : remove(line, text);
  end_body_line(piece, length, out);
}
inline void write_plain_body_line(PaddedLine body_line, TextSink& out) {
  write_plain_body_line_by(body_line, out, copy_body_text, remove_markers);
}
template <class Blocks>
void write_plain_body_line(PaddedLine body_line, TextSink& out) {
  write_plain_body_line_by(body_line, out, copy_line_in_blocks<Blocks>,
                           remove_markers_in_blocks<Blocks>);
}

}  // namespace kx::news
