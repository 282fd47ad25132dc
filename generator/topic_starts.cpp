#include "generator/topic_starts.h"

#include <string_view>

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
    const ReadResult got = stored_.read_at(window_.data(), window_.size(), offset);
    if (got.error) {
      status_.fail(got.error);
      return kNone;
    }
    if (got.size == 0) return kNone;
    for (std::size_t i = 0; i < got.size; ++i, ++offset) {
      const char c = window_[i];
      if (after_cr) {
        after_cr = false;
        if (c == '\n') {
          if (topic_begins) return offset + 1;
          continue;
        }
        if (topic_begins) return offset;
      }
      if (c == kEndOfText) return kNone;
      if (c != '\r' && c != '\n') {
        separator = separator && size < kTopicSeparator.size() && c == kTopicSeparator[size];
        ++size;
        continue;
      }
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
      if (c == '\r')
        after_cr = true;
      else if (topic_begins)
        return offset + 1;
    }
  }
}

}  // namespace kx::news
