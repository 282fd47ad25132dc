// One pass of the topic reader: reads the news source topic by topic (date
// line, title line, body up to the separator "/***/") and writes each topic
// into one bulletin.
#pragma once

#include <cstdint>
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

// One pass over the whole source, which must stand at its first line; the
// dates name the months as months does.
void write_topic_pass(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                      const ColourSettings& colours, Progress& progress,
                      const MonthNames& months = german_month_names());
// The same with the console's display, whose usual steps are built into the
// pass.
void write_topic_pass(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                      const ColourSettings& colours, ConsoleProgress& progress,
                      const MonthNames& months = german_month_names());

}  // namespace kx::news
