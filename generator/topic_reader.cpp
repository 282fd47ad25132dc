#include "topic_reader.h"

#include "colouriser.h"
#include "topic_header.h"

namespace kx {

void write_plain_body_line(std::string_view body_line, TextSink& bulletin) {
  Line line{body_line};
  // Deleting a marker can join two characters into a new one ("@@__"), so the
  // search starts again at the front.
  for (std::size_t at = line.view().find(kHighlightMarker); at != std::string_view::npos;
       at = line.view().find(kHighlightMarker)) {
    line.erase(at, kHighlightMarker.size());
  }
  Line out{"  "};
  out.append(line);
  bulletin.write_line(out);
}

void write_topic_pass(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                      const ColourSettings& colours, Progress& progress) {
  std::uint32_t count = 1;
  Line date;
  Line current;
  for (;;) {
    // Empty lines in front of a date line and of a title line are skipped.
    do {
      if (source.at_end()) return;
      source.read_line(date);
    } while (date.empty());
    current.clear();
    while (current.empty() && !source.at_end()) source.read_line(current);

    write_topic_header(mode, date, current, colours, bulletin);
    if (mode == BulletinMode::Ansi) write_topic_start(colours, bulletin);

    // The title line itself may be the separator: a topic without a body.
    while (current != kTopicSeparator && !source.at_end()) {
      source.read_line(current);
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

}  // namespace kx
