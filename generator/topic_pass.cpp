#include "generator/topic_pass.h"

#include <cstring>

#include "generator/colouriser.h"
#include "generator/topic_header.h"

namespace kx::news {

void write_plain_body_line(std::string_view body_line, TextSink& bulletin) {
  constexpr std::string_view kIndent = "  ";
  if (body_line.find(kHighlightMarker) == std::string_view::npos) {
    // The usual line: one piece with its line end. Indent and line keep 255
    // characters together.
    body_line = body_line.substr(0, Line::capacity - kIndent.size());
    char piece[Line::capacity + kLineEnd.size()];
    std::memcpy(piece, kIndent.data(), kIndent.size());
    std::memcpy(piece + kIndent.size(), body_line.data(), body_line.size());
    std::memcpy(piece + kIndent.size() + body_line.size(), kLineEnd.data(), kLineEnd.size());
    bulletin.write({piece, kIndent.size() + body_line.size() + kLineEnd.size()});
    return;
  }
  Line out{kIndent};
  Line line{body_line};
  // Deleting a marker can join two characters into a new one ("@@__"), so the
  // search starts again at the front.
  for (std::size_t at = line.view().find(kHighlightMarker); at != std::string_view::npos;
       at = line.view().find(kHighlightMarker)) {
    line.erase(at, kHighlightMarker.size());
  }
  out.append(line);
  bulletin.write_line(out);
}

void write_topic_pass(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                      const ColourSettings& colours, Progress& progress) {
  std::uint32_t count = 1;
  Line date;  // kept: reading the title may refill the source's buffer
  // The title line, then each body line: used before the source moves on.
  std::string_view current;
  for (;;) {
    // Empty lines in front of a date line and of a title line are skipped.
    do {
      if (source.at_end()) return;
      date.assign(source.next_line());
    } while (date.empty());
    current = {};
    while (current.empty() && !source.at_end()) current = source.next_line();

    write_topic_header(mode, date, current, colours, bulletin);
    if (mode == BulletinMode::Ansi) write_topic_start(colours, bulletin);

    // The title line itself may be the separator: a topic without a body.
    while (current != kTopicSeparator && !source.at_end()) {
      current = source.next_line();
      if (current != kTopicSeparator) {
        if (mode == BulletinMode::Ascii)
          write_plain_body_line(current, bulletin);
        else
          colourise_body_line(current, colours, bulletin);
        progress.show_progress(mode, count);
        ++count;
      }
      progress.progress_line_feed();
    }
  }
}

}  // namespace kx::news
