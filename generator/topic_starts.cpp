#include "generator/topic_starts.h"

#include <string_view>

#include "common/vector_path.h"
#include "generator/line_blocks.h"
#include "generator/topic_pass.h"

namespace kx::news {

std::uint64_t TopicStarts::after(std::uint64_t from) {
  // What the nearest non-empty line before the current one was.
  enum class Before { Unknown, Separator, Text } before = Before::Unknown;
  // The line that holds from is seen only in part: it tells nothing.
  bool in_part = true;
  std::size_t size = 0;       // of the current line so far
  bool separator = true;      // its bytes so far begin "/***/"
  bool after_cr = false;      // the last byte ended a line: an LF belongs to it
  bool topic_begins = false;  // behind that line end
  for (std::uint64_t offset = from;;) {
    const ReadResult got = stored_.read_at(window_.data(), kWindow, offset);
    if (got.error) {
      status_.fail(got.error);
      return kNone;
    }
    if (got.size == 0) return kNone;
    const char* const window = window_.data();
    for (std::size_t i = 0; i < got.size;) {
      if (after_cr) {
        after_cr = false;
        if (window[i] == '\n') {
          if (topic_begins) return offset + i + 1;
          ++i;
          continue;
        }
        if (topic_begins) return offset + i;
      }
      // The line's bytes up to its end, or to the window's.
      const std::size_t length = on_vector_path([&](auto blocks) {
        return line_length_in_blocks<decltype(blocks)>(window + i, got.size - i);
      });
      const std::string_view bytes(window + i, length);
      separator = separator && size + length <= kTopicSeparator.size() &&
                  kTopicSeparator.substr(size, length) == bytes;
      size += length;
      i += length;
      if (i == got.size) break;
      const char stop = window[i++];
      if (stop == kEndOfText) return kNone;
      if (!in_part && size > 0) {
        if (!separator || size != kTopicSeparator.size())
          before = Before::Text;
        else if (before == Before::Text)
          topic_begins = true;
        else
          before = Before::Separator;
      }
      in_part = false;
      size = 0;
      separator = true;
      if (stop == '\r')
        after_cr = true;
      else if (topic_begins)
        return offset + i;
    }
    offset += got.size;
  }
}

}  // namespace kx::news
