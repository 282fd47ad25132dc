// File access with the generator's failure rule: the first failed operation
// leaves its error number pending, and from then on every file operation does
// nothing (a write writes nothing, a read yields nothing, a source counts as
// ended) until a guarded operation reports it and the run ends.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bounded_text.h"
#include "file_system.h"
#include "text_sink.h"

namespace kx {

class IoStatus {
 public:
  int pending() const { return pending_; }
  void fail(int error) {
    if (pending_ == 0) pending_ = error;
  }

 private:
  int pending_ = 0;
};

struct IoFailure {
  int code;
  std::string location;  // a few words, no "."

  bool operator==(const IoFailure&) const = default;
};

// The result of a guarded step: nothing, or the failure that ends the run.
using Checked = std::optional<IoFailure>;

// The check that follows every guarded operation.
Checked guard(const IoStatus& status, std::string_view location);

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

// A bulletin being written. Its writes are not guarded: a failure stays
// pending in the status.
class BulletinFile final : public TextSink {
 public:
  BulletinFile(std::unique_ptr<OutputFile> file, IoStatus& status);

  void write(std::string_view text) override;
  // Makes what was written so far reach the file; guarded writes call it.
  void flush();
  void close();

 private:
  std::unique_ptr<OutputFile> file_;
  IoStatus& status_;
};

}  // namespace kx
