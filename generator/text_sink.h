// Where the bulletin writers put their bytes. The run backs it with a file;
// tests back it with a string (testing/string_sink.h).
#pragma once

#include <string>
#include <string_view>

namespace kx::news {

inline constexpr std::string_view kLineEnd = "\r\n";

class TextSink {
 public:
  virtual ~TextSink() = default;
  // Writes text as it stands, without a line end.
  virtual void write(std::string_view text) = 0;

  void write_line(std::string_view text) {
    write(text);
    write(kLineEnd);
  }
};

}  // namespace kx::news
