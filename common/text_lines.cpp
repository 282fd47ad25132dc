/*
 * Cuts text into lines that are views into the caller's buffer, which must outlive them; cut_line
 * shortens the view it is given and split_lines repeats that until it is empty.
 */
#include "common/text_lines.h"

namespace kx {

TextLine cut_line(std::string_view& text, LineEnds ends) {
  // find of one byte is memchr; bulletins of many megabytes come this way.
  const std::size_t at = ends == LineEnds::Lf ? text.find('\n') : text.find_first_of("\r\n");
  if (at == std::string_view::npos) {
    const TextLine line{text, text.substr(text.size())};
    text.remove_prefix(text.size());
    return line;
  }
  // CR LF counts as one end of two bytes.
  const std::size_t end_size =
      text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
  const TextLine line{text.substr(0, at), text.substr(at, end_size)};
  text.remove_prefix(at + end_size);
  return line;
}

std::vector<std::string_view> split_lines(std::string_view text, LineEnds ends) {
  std::vector<std::string_view> lines;
  while (!text.empty()) lines.push_back(cut_line(text, ends).text);
  return lines;
}

}  // namespace kx
