#include "colouriser.h"

namespace kx {

void write_topic_start(const ColourSettings& colours, TextSink& out) {
  if (!colours.CharClassColouring) out.write(colours.TextColour);
}

void colourise_body_line(std::string_view body_line, const ColourSettings&, TextSink& out) {
  Line line{"  "};
  line.append(body_line);
  out.write_line(line);
}

}  // namespace kx
