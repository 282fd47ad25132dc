#pragma once

#include <string_view>

#include "generator/colour_settings.h"
#include "generator/text_sink.h"

namespace kx::news {

// Right after each topic header of "News.Ans".
void write_topic_start(const ColourSettings& colours, TextSink& out);

// Writes one body line (never the topic separator) into "News.Ans", ending
// with CR LF.
void colourise_body_line(std::string_view body_line, const ColourSettings& colours, TextSink& out);

}  // namespace kx::news
