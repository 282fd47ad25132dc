// Places in the news source where the passes are sure to begin a topic,
// told from a few of the bytes around them, so that a large source can be
// cut into ranges of whole topics without reading it through: the line
// behind a separator "/***/" whose nearest non-empty line before it is no
// separator. That line was a date, a title or a body line, and the separator
// ends its topic in each case (as a title line, or in the body).
#pragma once

#include <array>
#include <cstdint>

#include "generator/file_system.h"
#include "generator/io_status.h"
#include "generator/padded_line.h"

namespace kx::news {

class TopicStarts {
 public:
  // No such place before the text ends.
  static constexpr std::uint64_t kNone = UINT64_MAX;

  // stored: a file whose bytes may be read by offsets (the file as stored:
  // its line ends and separators are those of a decoding too); a failed
  // read goes to status. Both must outlive the object.
  TopicStarts(InputFile& stored, IoStatus& status) : stored_(stored), status_(status) {}

  // The first such place behind the line that holds the byte at from, or
  // kNone when the file ends first, or the byte 0x1A that ends the text, or
  // a read fails.
  std::uint64_t after(std::uint64_t from);

 private:
  static constexpr std::size_t kWindow = 4096;

  InputFile& stored_;
  IoStatus& status_;
  // With room behind for the line scan's blocks.
  std::array<char, kWindow + kLinePadding> window_{};
};

}  // namespace kx::news
