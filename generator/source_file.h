// The news source and the configuration file, read line by line.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "generator/bounded_text.h"
#include "generator/file_system.h"
#include "generator/io_status.h"

namespace kx::news {

// A text file read line by line: CR, CR LF or a lone LF end a line, a line
// keeps its first 255 characters, and the byte 0x1A ends the file. Memory
// stays fixed whatever the size of the file.
class SourceFile {
 public:
  SourceFile(std::unique_ptr<InputFile> file, IoStatus& status);

  // True when no byte remains, the next byte is 0x1A, or a failure is pending.
  bool at_end();
  // At the end, the line is empty.
  void read_line(Line& line);
  // The same line without a copy where it lies whole in the buffer. The text
  // stays valid until the next call of any other member.
  std::string_view next_line();
  void rewind();
  void close();

 private:
  // Makes at least one byte available unless the file has ended.
  bool fill();

  std::unique_ptr<InputFile> file_;
  IoStatus& status_;
  std::array<char, 64 * 1024> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  Line spill_;  // a line that next_line could not hand out in place
};

}  // namespace kx::news
