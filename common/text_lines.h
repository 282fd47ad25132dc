// Text files read as lines: the drop files, the login record, the topic
// ledger and the bulletins that pex-host splits into topics.
#pragma once

#include <string_view>
#include <vector>

namespace kx {

// Which bytes end a line.
enum class LineEnds {
  // LF alone; a CR in front of it stays with the line. The files pex-host
  // writes itself.
  Lf,
  // CR LF, LF or a CR alone, as BBSes on DOS and on Linux write them.
  CrOrLf,
};

struct TextLine {
  // The line without its end.
  std::string_view text;
  // The bytes that ended it; empty for a last line that no line end closes.
  std::string_view end;

  // The line with its end, as it stands in the file.
  std::string_view whole() const { return {text.data(), text.size() + end.size()}; }
};

// Cuts the first line off text and returns it.
TextLine cut_line(std::string_view& text, LineEnds ends = LineEnds::Lf);

// The lines of text without their ends; a line end at the end of text
// opens no further line.
std::vector<std::string_view> split_lines(std::string_view text, LineEnds ends = LineEnds::Lf);

}  // namespace kx
