// How the body lines of "News.Ans" get their colours: the topic start,
// class colouring, and highlight markers turned into codes. The topic pass
// makes one colouriser and calls it for every line, with the steps of its
// vector path built in; test support (generator/testing/body_lines.h) calls
// the same steps for one line at a time.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "generator/body_line.h"
#include "generator/bounded_text.h"
#include "generator/char_classes.h"
#include "generator/colour_settings.h"
#include "generator/line_blocks.h"
#include "generator/padded_line.h"
#include "generator/text_sink.h"
#include "generator/working_line.h"

namespace kx::news {
// Of internal linkage, so that each file builds its own: the vector paths'
// targets never meet in one definition.
namespace {

class Colouriser {
 public:
  // colours must outlive the colouriser; the class codes are worked out
  // once, here.
  explicit Colouriser(const ColourSettings& colours) : colours_(colours), codes_(colours) {}

  // Right after each topic header: without class colouring the body shows
  // in the text colour, written once in front of it.
  void write_topic_start(TextSink& out) const {
    if (!colours_.char_class_colouring) out.write(colours_[TextColour]);
  }

  // With class colouring: writes one body line (never the topic
  // separator) in one piece or more, the last ending with CR LF.
  template <class Blocks>
  void write_by_class(PaddedLine body_line, TextSink& out) const {
    WorkingLine<Blocks> line{body_line.text, out};
    CharClass current = CharClass::None;
    while (true) {
      current = line.colour_unbounded(current, codes_);
      if (line.at_end()) break;
      // One step at a time near the limits and at "@".
      if (line.at_marker()) {
        // The highlighted text is not examined and leaves the class alone.
        line.skip_marker();
        line.insert(colours_[HighlightColour]);
        const std::size_t close = line.find_marker();
        if (close == std::string_view::npos) break;
        line.take(close);
        line.skip_marker();
        line.insert(colours_[TextColour]);
        continue;
      }
      CharClass cls = kClassOf[line.peek()];
      if (cls == CharClass::MarkerStart) cls = CharClass::Other;
      if (cls != CharClass::None && cls != current) {
        line.insert(codes_, cls);
        current = cls;
        if (line.position() >= kFlushPosition) {
          line.flush();
          continue;
        }
        if (line.at_end()) break;
      }
      line.take();
    }
    line.finish();
  }

  // Without class colouring: ends the body line whose text stands behind
  // the indent in the piece begun at piece. at_sign tells whether it holds
  // an "@": its markers, if any, then become codes.
  template <class Blocks>
  void end_uncoloured_line(char* piece, PaddedLine body_line, bool at_sign, TextSink& out) const {
    if (at_sign)
      replace_markers<Blocks>(body_line, piece, out);
    else
      end_body_line(piece, body_line.text.size(), out);
  }

 private:
  // The markers become the highlight and the text colour in turn, the line
  // built again in the same piece. Each search starts behind the code just
  // inserted, so a code never becomes part of a marker: the markers are
  // those of the line, found 64 bytes a step. The working line keeps 255
  // characters, a code pushing the end of the line off.
  template <class Blocks>
  void replace_markers(PaddedLine body_line, char* piece, TextSink& out) const {
    const std::string_view line = body_line.text.substr(0, Line::capacity);
    const char* const in = line.data();
    char* const text = piece + kBodyIndent.size();
    std::size_t done = 0;           // the working line written so far
    std::size_t from = 0;           // the first character of line not yet in it
    std::size_t end = line.size();  // behind the last character it keeps
    auto take_to = [&](std::size_t place) {
      copy_in_blocks<Blocks, 64>(text + done, in + from, place - from);
      done += place - from;
    };
    bool opening = true;
    for (std::size_t at = 0; at + 1 < line.size(); at += 64) {
      for (std::uint64_t markers = markers_in_64<Blocks>(line, at); markers != 0;
           markers &= markers - 1) {
        const std::size_t marker = at + static_cast<std::size_t>(std::countr_zero(markers));
        if (marker + kHighlightMarker.size() > end) break;
        take_to(marker);
        from = marker + kHighlightMarker.size();
        const ColourCode& code = opening ? colours_[HighlightColour] : colours_[TextColour];
        opening = !opening;
        std::memcpy(text + done, code.data(), ColourCode::capacity);
        done += std::min(code.size(), Line::capacity - done);
        end = std::min(end, from + (Line::capacity - done));
      }
    }
    take_to(end);
    char* const line_end = piece + std::min(kBodyIndent.size() + done, kPieceLimit);
    std::memcpy(line_end, kLineEnd.data(), kLineEnd.size());
    out.end_piece(line_end + kLineEnd.size());
  }

  const ColourSettings& colours_;
  const ClassCodes codes_;
};

}  // namespace
}  // namespace kx::news
