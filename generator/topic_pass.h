// One pass of the topic reader: reads the news source topic by topic (date
// line, title line, body up to the separator "/***/") and writes each topic
// into one bulletin.
#pragma once

#include <cstdint>
#include <string_view>

#include "generator/bulletin_mode.h"
#include "generator/colour_settings.h"
#include "generator/console_progress.h"
#include "generator/source_file.h"
#include "generator/text_sink.h"

namespace kx::news {

inline constexpr std::string_view kTopicSeparator = "/***/";
inline constexpr std::string_view kHighlightMarker = "@_";

// One pass over the whole source, which must stand at its first line.
void write_topic_pass(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                      const ColourSettings& colours, Progress& progress);

// An Ascii body line: indent, markers removed, CR LF.
void write_plain_body_line(std::string_view body_line, TextSink& bulletin);

}  // namespace kx::news
