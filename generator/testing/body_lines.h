// Body lines one at a time, each written by the steps the topic pass takes
// for it, on the vector path in use: for tests and fuzz targets, which hand
// in a line as any text.
#pragma once

#include <cstddef>
#include <string_view>

#include "generator/colour_settings.h"
#include "generator/padded_line.h"
#include "generator/text_sink.h"

namespace kx::news::testing {

// What the Ansi pass writes right after a topic header.
void write_topic_start(const ColourSettings& colours, TextSink& out);
// One body line of "News.Ans" (never the topic separator); only its first
// 255 characters count.
void colourise_body_line(std::string_view body_line, const ColourSettings& colours, TextSink& out);

// One body line of "News.Asc": indent, the line with its highlight markers
// removed, CR LF.
void write_plain_body_line(PaddedLine body_line, TextSink& out);
// The same for a line without highlight markers; false for one with a
// marker, and nothing is written.
bool write_unmarked_body_line(PaddedLine body_line, TextSink& out);
// The line without its highlight markers, written to text (which needs room
// for 64 bytes behind the line); returns the length.
std::size_t remove_markers(std::string_view line, char* text);

}  // namespace kx::news::testing
