#include "generator/topic_pass.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/byte_blocks.h"
#include "common/vector_path.h"
#include "generator/body_line.h"
#include "generator/colouriser.h"
#include "generator/date_normaliser.h"
#include "generator/deferred_lines.h"
#include "generator/line_runs.h"
#include "generator/range_writers.h"
#include "generator/source_check.h"
#include "generator/topic_header.h"
#include "generator/topic_starts.h"

namespace kx::news {
namespace {

// What a pass makes of its body lines.
enum class BodyLines {
  Plain,       // "News.Asc": markers removed
  Uncoloured,  // "News.Ans" without class colouring: markers become codes
  ByClass,     // "News.Ans" coloured by character class
};

// Built once for each vector path and kind of body lines, with the scans of
// Blocks and everything a body line needs inside.
template <class Blocks, BodyLines kind, class Display>
void write_topics(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                  const ColourSettings& colours, const MonthNames& months, Display& progress) {
  const Colouriser colouriser{colours};
  LineCounter<Display> lines{progress, mode};
  // The title line, then each body line: used before the source moves on.
  PaddedLine current;
  for (;;) {
    // Empty lines in front of a date line and of a title line are skipped.
    do {
      if (source.at_end()) return;
      current = source.template next_line<Blocks>();
    } while (current.text.empty());
    // Normalised as read: reading the title may refill the source's buffer.
    const Line date = normalise_date(current, months);
    current = {};
    while (current.text.empty() && !source.at_end()) current = source.template next_line<Blocks>();

    write_topic_header(mode, date, current, colours, bulletin);
    if (mode == BulletinMode::Ansi) colouriser.write_topic_start(bulletin);

    // The title line itself may be the separator: a topic without a body.
    // Told once for each line: the writing in between may be taken to
    // change the line's bytes.
    bool separator = current.text == kTopicSeparator;
    while (!separator && !source.at_end()) {
      if constexpr (kind == BodyLines::ByClass) {
        current = source.template next_line<Blocks>();
        separator = current.text == kTopicSeparator;
        if (!separator) colouriser.write_by_class<Blocks>(current, bulletin);
      } else {
        // The line is copied behind the indent as it is read: "News.Asc"
        // and an uncoloured "News.Ans" take it so, but for its markers.
        char* const piece = bulletin.begin_piece();
        std::memcpy(piece, kBodyIndent.data(), kBodyIndent.size());
        char* const text = piece + kBodyIndent.size();
        bool at_sign = false;
        current = source.template next_line_copied<Blocks>(text, at_sign);
        separator = current.text == kTopicSeparator;
        if (separator)
          bulletin.drop_piece();
        else if constexpr (kind == BodyLines::Plain)
          end_plain_body_line<Blocks>(piece, current.text, at_sign, bulletin);
        else
          colouriser.end_uncoloured_line<Blocks>(piece, current, at_sign, bulletin);
      }
      if (!separator)
        lines.body_line();
      else
        lines.line_feed();
    }
  }
}

template <class Blocks, class Display>
void write_topics_of_kind(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                          const ColourSettings& colours, const MonthNames& months,
                          Display& progress) {
  if (mode == BulletinMode::Ascii)
    write_topics<Blocks, BodyLines::Plain>(mode, source, bulletin, colours, months, progress);
  else if (colours.char_class_colouring)
    write_topics<Blocks, BodyLines::ByClass>(mode, source, bulletin, colours, months, progress);
  else
    write_topics<Blocks, BodyLines::Uncoloured>(mode, source, bulletin, colours, months, progress);
}

// Ranges of topics written on workers, each on this vector path, while this
// thread finds where they end and tells the display what each held; with a
// check, each range is checked as its worker reads it.
template <class Blocks, class Display>
void write_topics_in_ranges(BulletinMode mode, SourceFile& source, InputFile& stored,
                            TextSink& bulletin, const ColourSettings& colours,
                            const MonthNames& months, Display& progress, SourceCheck* check,
                            const std::function<void(std::uint64_t)>& held_up_to) {
  LineCounter<Display> lines{progress, mode};
  // What each range's check found, in the range's slot.
  std::vector<SourceCheck::PartFound> found(check != nullptr ? RangeWriters::kSlots : 0);
  RangeWriters writers(
      bulletin,
      [&](const RangeWriters::Range& range, TextSink& out, RangeWriters::Written& written) {
        std::optional<SourceCheck::Part> part_check;
        if (check != nullptr) {
          found[written.slot] = {};
          part_check.emplace(*check, found[written.slot], range.start == 0);
        }
        SourceFile part = source.text_part(
            range.start, range.end,
            part_check ? [&part_check](std::string_view bytes) { part_check->stored(bytes); }
                       : std::function<void(std::string_view)>());
        on_path_of<Blocks>([&](auto) {
          write_topics_of_kind<Blocks>(mode, part, out, colours, months, written.lines);
        });
        written.text_ended = part.ended_by_end_of_text();
        if (part_check) part_check->finish();
      },
      [&](const RangeWriters::Written& written) {
        if constexpr (std::is_same_v<Display, DeferredLines>)
          progress.add(written.lines);
        else
          written.lines.tell(lines);
        if (check != nullptr) check->take(found[written.slot]);
        if (held_up_to) held_up_to(written.end);
      });
  // A range's text is built whole in a buffer: "News.Ans" coloured by
  // class is three times its source, and its ranges half as large.
  const std::uint64_t range_size = mode == BulletinMode::Ansi && colours.char_class_colouring
                                       ? RangeWriters::kRangeSize / 2
                                       : RangeWriters::kRangeSize;
  TopicStarts starts(stored, source.status());
  for (std::uint64_t start = 0;;) {
    const std::uint64_t end = starts.after(start + range_size);
    if (!writers.add({start, end}) || end == TopicStarts::kNone) break;
    start = end;
  }
  writers.finish();
}

template <class Display>
void write_topics_on_path(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                          const ColourSettings& colours, const MonthNames& months,
                          Display& progress, SourceCheck* check,
                          const std::function<void(std::uint64_t)>& held_up_to = {}) {
  const bool in_ranges = written_in_ranges(source.input());
  on_vector_path([&](auto blocks) {
    using Blocks = decltype(blocks);
    if (in_ranges)
      write_topics_in_ranges<Blocks>(mode, source, *source.input().stored(), bulletin, colours,
                                     months, progress, check, held_up_to);
    else
      write_topics_of_kind<Blocks>(mode, source, bulletin, colours, months, progress);
  });
}

}  // namespace

bool written_in_ranges(InputFile& text) {
  // Ranges cost their buffers and threads: worth it for a large source,
  // where a second processor takes them.
  const InputFile* const stored = text.stored();
  return stored != nullptr && stored->shared_size() >= RangeWriters::kLeastSource &&
         second_processor_available();
}

void write_topic_pass(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                      const ColourSettings& colours, Progress& progress, const MonthNames& months,
                      SourceCheck* check) {
  write_topics_on_path(mode, source, bulletin, colours, months, progress, check);
}

void write_topic_pass(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                      const ColourSettings& colours, ConsoleProgress& progress,
                      const MonthNames& months, SourceCheck* check,
                      const std::function<void(std::uint64_t)>& held_up_to) {
  write_topics_on_path(mode, source, bulletin, colours, months, progress, check, held_up_to);
}

void write_topic_pass(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                      const ColourSettings& colours, DeferredLines& lines,
                      const MonthNames& months) {
  write_topics_on_path(mode, source, bulletin, colours, months, lines, nullptr);
}

}  // namespace kx::news
