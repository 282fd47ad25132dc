#include "topic_header.h"

#include "date_normaliser.h"

namespace kx {

void write_topic_header(BulletinMode, std::string_view date_line, std::string_view title_line,
                        const ColourSettings&, TextSink& out) {
  out.write_line(normalise_date(date_line));
  out.write_line(title_line);
}

}  // namespace kx
