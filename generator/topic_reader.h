// Reads the news source topic by topic (date line, title line, body up to the
// separator "/***/") and writes each topic into one bulletin.
#pragma once

#include <cstdint>
#include <string_view>

#include "bulletin_mode.h"
#include "colour_settings.h"
#include "io.h"
#include "text_sink.h"

namespace kx {

inline constexpr std::string_view kTopicSeparator = "/***/";
inline constexpr std::string_view kHighlightMarker = "@_";

// The progress display that a pass drives.
class Progress {
 public:
  virtual ~Progress() = default;
  // After each written body line, with its count (1 for the pass's first).
  virtual void show_progress(BulletinMode mode, std::uint32_t count) = 0;
  // At the end of every step of a body loop.
  virtual void progress_line_feed() = 0;
};

// One pass over the whole source, which must stand at its first line.
void write_topic_pass(BulletinMode mode, SourceFile& source, TextSink& bulletin,
                      const ColourSettings& colours, Progress& progress);

// An Ascii body line: indent, markers removed, CR LF.
void write_plain_body_line(std::string_view body_line, TextSink& bulletin);

}  // namespace kx
