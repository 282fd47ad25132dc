#pragma once

#include <string_view>

#include "bulletin_mode.h"
#include "colour_settings.h"
#include "text_sink.h"

namespace kx {

// Writes the three-line header box that opens every topic.
void write_topic_header(BulletinMode mode, std::string_view date_line, std::string_view title_line,
                        const ColourSettings& colours, TextSink& out);

}  // namespace kx
