#include "screen/page_cursor.h"

namespace kx::screen {

namespace {

constexpr char kEscape = '\x1B';

bool takes_a_column(unsigned char byte) { return byte >= 0x20 && byte != 0x7F; }

// The byte that ends an "ESC [" sequence.
bool is_final_byte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

bool PageCursor::new_row() {
  ++rows_;
  // The last row of the page is the prompt's.
  const bool fills = paged() && rows_ >= page_length_ - 1;
  if (fills) full_ = true;
  return fills;
}

bool PageCursor::follow(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (escape_ == 1) {
    escape_ = c == '[' ? 2 : 0;
    return false;
  }
  if (escape_ == 2) {
    if (is_final_byte(byte)) escape_ = 0;
    return false;
  }
  if (c == kEscape) {
    escape_ = 1;
  } else if (c == '\n') {
    return new_row();
  } else if (c == '\r') {
    column_ = 0;
  } else if (c == '\b') {
    column_ = column_ > 0 ? column_ - 1 : 0;
  } else if (takes_a_column(byte) && ++column_ > kColumns) {
    // The byte that does not fit opens the new row.
    column_ = 1;
    return new_row();
  }
  return false;
}

std::size_t PageCursor::follow_run(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (escape_ == 0) {
      // A run of printable bytes, a row at a time.
      std::size_t end = i;
      while (end < text.size() && takes_a_column(static_cast<unsigned char>(text[end]))) ++end;
      std::size_t printable = end - i;
      while (printable > 0) {
        const auto fit = static_cast<std::size_t>(kColumns - column_);
        if (printable <= fit) {
          column_ += static_cast<int>(printable);
          i += printable;
          break;
        }
        i += fit + 1;
        printable -= fit + 1;
        column_ = 1;
        if (new_row()) return i;
      }
      if (i == text.size()) break;
      // A whole "ESC [" sequence takes no room, whatever it holds.
      if (text[i] == kEscape && i + 1 < text.size() && text[i + 1] == '[') {
        std::size_t final = i + 2;
        while (final < text.size() && !is_final_byte(static_cast<unsigned char>(text[final])))
          ++final;
        if (final < text.size()) {
          i = final + 1;
          continue;
        }
      }
    }
    if (follow(text[i++])) return i;
  }
  return text.size();
}

}  // namespace kx::screen
