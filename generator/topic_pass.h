// One pass of the topic reader: reads the news source topic by topic (date
// line, title line, body up to the separator "/***/") and writes each topic
// into one bulletin.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "generator/body_line.h"
#include "generator/bulletin_mode.h"
#include "generator/colour_settings.h"
#include "generator/console_progress.h"
#include "generator/date_normaliser.h"
#include "generator/source_file.h"
#include "generator/text_sink.h"

namespace kx::news {

inline constexpr std::string_view kTopicSeparator = "/***/";

class SourceCheck;
class DeferredLines;

// Whether a pass over text (the file the passes read) writes it in ranges
// on other threads: for a large source that they can read by offsets, where
// a second processor takes them.
bool written_in_ranges(InputFile& text);

// One pass over the whole source, which must stand at its first line; the
// dates name the months as months does. Where the pass writes in ranges, a
// check (of a run's first pass) checks each range as it is read and takes
// in what each found; it is not finished. Where it writes in ranges,
// held_up_to hears, in order, up to which offset of the file as stored the
// bulletin holds the text (UINT64_MAX: the whole).
void write_topic_pass(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                      const ColourSettings& colours, Progress& progress,
                      const MonthNames& months = german_month_names(),
                      SourceCheck* check = nullptr);
// The same with the console's display, whose usual steps are built into the
// pass.
void write_topic_pass(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                      const ColourSettings& colours, ConsoleProgress& progress,
                      const MonthNames& months = german_month_names(), SourceCheck* check = nullptr,
                      const std::function<void(std::uint64_t)>& held_up_to = {});
// The same while the display still shows another pass: the body lines are
// kept for it.
void write_topic_pass(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                      const ColourSettings& colours, DeferredLines& lines,
                      const MonthNames& months = german_month_names());

}  // namespace kx::news
