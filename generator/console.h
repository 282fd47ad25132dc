// The generator's console: a text screen of 80 columns with a cursor. This
// model is what the run writes to; a printer mirrors it to the real terminal
// or writes it out at the end.
#pragma once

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
  // Whether a change now would reach the screen at once.
  virtual bool shows_changes_now() const = 0;
};

// Output that its writer keeps back while nobody would see it, to draw it
// only when someone would or the screen must be complete.
class HeldOutput {
 public:
  // Draws everything kept back.
  virtual void draw(Console& console) = 0;

 protected:
  ~HeldOutput() = default;
};

class Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kDefaultRows = 25;

  explicit Console(int rows = kDefaultRows, ConsoleObserver* observer = nullptr);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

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

  // The held output of writer comes before every later change and is drawn
  // before anything reads or changes the screen, so the console always reads
  // as if it had been drawn at once. Output held before is drawn first.
  void hold(HeldOutput& writer);
  // Draws the held output now and tells the observer.
  void show_held();
  // Whether anyone would see a change now: held output waits while not.
  bool looked_at() const { return observer_ != nullptr && observer_->shows_changes_now(); }

  // Reading counts as looking: held output is drawn first.
  int rows() const { return rows_; }
  int cursor_column() const {
    settle();
    return column_ + 1;
  }
  int cursor_row() const {
    settle();
    return row_ + 1;
  }
  // 1-based row, all 80 columns.
  std::string_view row(int number) const;
  // Rows 1 to the last that holds a non-blank character, each without its
  // trailing blanks and followed by "\n".
  std::string text() const;

 private:
  // The rows lie in cells_ as a ring that starts at top_, so that scrolling
  // moves no cells: it comes with every line feed of a run.
  std::size_t row_offset(int index) const {
    const int ring_index = top_ + index;
    return static_cast<std::size_t>(ring_index < rows_ ? ring_index : ring_index - rows_) *
           kColumns;
  }
  char* row_data(int index) { return cells_.data() + row_offset(index); }
  void scroll_if_below();
  void changed() {
    if (observer_ && !settling_) observer_->changed(*this);
  }
  // Draws the held output without telling the observer: what changes the
  // screen tells it afterwards, and what reads it is looking anyway.
  void settle() const {
    // Held output is part of what the screen shows, only not yet in its
    // cells, so drawing it from a const reader changes nothing a reader could
    // tell apart.
    if (held_ != nullptr) const_cast<Console*>(this)->draw_held();
  }
  void draw_held();

  int rows_;
  int column_ = 0;
  int row_ = 0;
  int top_ = 0;
  std::vector<char> cells_;
  ConsoleObserver* observer_;
  HeldOutput* held_ = nullptr;
  bool settling_ = false;
};

}  // namespace kx::news
