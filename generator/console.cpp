/*
 * Keeps the screen as a ring of character rows with a cursor and tells the observer after each
 * change. Every public change or read of the screen first settles output that a writer holds back,
 * so both see the screen in its proper order.
 */
#include "generator/console.h"

#include <algorithm>
#include <utility>

namespace kx::news {

Console::Console(int rows, ConsoleObserver* observer)
    : rows_(std::max(rows, 1)),
      cells_(static_cast<std::size_t>(rows_) * kColumns, ' '),
      observer_(observer) {}

void Console::hold(HeldOutput& writer) {
  // The same writer may hold again without a draw; it then has to merge its own output.
  if (held_ != &writer) settle();
  held_ = &writer;
}

void Console::show_held() {
  if (held_ == nullptr) return;
  draw_held();
  changed();
}

void Console::draw_held() {
  // Cleared before drawing, because the writer calls write and move_to, whose settle would
  // otherwise start the same draw again.
  HeldOutput* writer = std::exchange(held_, nullptr);
  settling_ = true;
  writer->draw(*this);
  settling_ = false;
}

void Console::clear() {
  settle();
  std::fill(cells_.begin(), cells_.end(), ' ');
  column_ = row_ = top_ = 0;
  changed();
}

void Console::scroll_if_below() {
  if (row_ < rows_) return;
  // The top row leaves the screen and comes back blank at the bottom.
  std::fill_n(row_data(0), kColumns, ' ');
  top_ = top_ + 1 < rows_ ? top_ + 1 : 0;
  row_ = rows_ - 1;
}

void Console::write(std::string_view text) {
  settle();
  while (!text.empty()) {
    // The cursor column stays below 80 between calls, so n is at least 1. From column 1, 85
    // characters go out as 80 and 5.
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(kColumns - column_));
    // Console texts are short: a plain copy beats a call to memcpy.
    std::copy_n(text.data(), n, row_data(row_) + column_);
    column_ += static_cast<int>(n);
    text.remove_prefix(n);
    if (column_ == kColumns) {
      column_ = 0;
      ++row_;
      scroll_if_below();
    }
  }
  changed();
}

void Console::line_end() {
  settle();
  column_ = 0;
  ++row_;
  scroll_if_below();
  changed();
}

void Console::move_to(int column, int row) {
  settle();
  column_ = std::clamp(column, 1, kColumns) - 1;
  row_ = std::clamp(row, 1, rows_) - 1;
  changed();
}

std::string_view Console::row(int number) const {
  settle();
  return {cells_.data() + row_offset(number - 1), kColumns};
}

std::string Console::text() const {
  settle();
  std::string out;
  int last = 0;
  for (int r = 1; r <= rows_; ++r)
    if (row(r).find_first_not_of(' ') != std::string_view::npos) last = r;
  for (int r = 1; r <= last; ++r) {
    std::string_view line = row(r);
    // On a blank row npos + 1 wraps to 0, which gives an empty line.
    line = line.substr(0, line.find_last_not_of(' ') + 1);
    out.append(line);
    out.push_back('\n');
  }
  return out;
}

}  // namespace kx::news
