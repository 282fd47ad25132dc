#pragma once

#include <string_view>

#include "generator/bounded_text.h"
#include "generator/bulletin_mode.h"
#include "generator/colour_settings.h"
#include "generator/padded_line.h"
#include "generator/text_sink.h"

namespace kx::news {

// Writes the three-line header box that opens every topic.
void write_topic_header(BulletinMode mode, std::string_view date_line, std::string_view title_line,
                        const ColourSettings& colours, TextSink& out);
// The same with the date normalised already and the title line as the
// source hands it out, padded.
void write_topic_header(BulletinMode mode, const Line& date, PaddedLine title_line,
                        const ColourSettings& colours, TextSink& out);

}  // namespace kx::news
