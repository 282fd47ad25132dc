// The generator's console: a text screen of 80 columns with a cursor. This
// model is what the run writes to; a printer mirrors it to the real terminal
// or writes it out at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx::news {

class Console;

// Told after every change of the console.
class ConsoleObserver {
 public:
  virtual ~ConsoleObserver() = default;
  virtual void changed(const Console& console) = 0;
};

class Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kDefaultRows = 25;

  explicit Console(int rows = kDefaultRows, ConsoleObserver* observer = nullptr);

  // Blanks the screen; the cursor goes to column 1, row 1.
  void clear();
  // Writes at the cursor, wrapping at column 80.
  void write(std::string_view text);
  // Column 1 of the next row; from the bottom row the screen scrolls up.
  void line_end();
  // 1-based; positions off the screen are clamped to it.
  void move_to(int column, int row);

  void write_line(std::string_view text) {
    write(text);
    line_end();
  }

  int rows() const { return rows_; }
  int cursor_column() const { return column_ + 1; }
  int cursor_row() const { return row_ + 1; }
  // 1-based row, all 80 columns.
  std::string_view row(int number) const;
  // Rows 1 to the last that holds a non-blank character, each without its
  // trailing blanks and followed by "\n".
  std::string text() const;
  // Goes up with every change, so that a printer can tell what is new.
  std::uint64_t version() const { return version_; }

 private:
  char* row_data(int index) { return cells_.data() + static_cast<std::size_t>(index) * kColumns; }
  void scroll_if_below();
  void changed() {
    ++version_;
    if (observer_) observer_->changed(*this);
  }

  int rows_;
  int column_ = 0;
  int row_ = 0;
  std::vector<char> cells_;
  std::uint64_t version_ = 0;
  ConsoleObserver* observer_;
};

}  // namespace kx::news
