// Where the cursor of the caller's screen stands while a display file shows,
// and when the rows shown fill a page, so that the caller can be asked
// before more scrolls past.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/screen_columns.h"

namespace kx::screen {

// The bytes are followed as an 80-column terminal takes them: a printable
// byte takes a column, and the one that does not fit goes to a new row;
// LF starts a new row, CR goes back to the first column, BS one column
// back; an escape sequence (ESC and one byte, or ESC [ up to its final
// byte) takes no room, nor do other control bytes.
class PageCursor {
 public:
  static constexpr int kColumns = static_cast<int>(screen_width::kColumns);

  // A page has page_length rows, the last of them the prompt's; 0 or 1:
  // the rows are followed, but no page is ever full.
  explicit PageCursor(int page_length) : page_length_(page_length) {}

  bool paged() const { return page_length_ > 1; }

  // Follows one byte; true when it filled the page.
  bool follow(char c);
  // Follows text as follow does, up to the byte that fills the page: how
  // many bytes were followed, all of them when none filled it.
  std::size_t follow_run(std::string_view text);

  // The rows followed fill the page (nothing more should show before the
  // caller has seen it).
  bool full() const { return full_; }
  // The caller has seen the screen: the rows of a new page begin here.
  void new_page() {
    rows_ = 0;
    full_ = false;
  }
  // More shows without the page being seen (the caller asked for the rest,
  // or it is no display file); its rows go on counting.
  void go_on() { full_ = false; }
  // The cursor was put into the first column by other means (a cleared
  // screen, a prompt that erased itself).
  void carriage_return() { column_ = 0; }

  int rows() const { return rows_; }
  int column() const { return column_; }

 private:
  bool new_row();

  int page_length_;
  int rows_ = 0;
  int column_ = 0;
  bool full_ = false;
  // Inside an escape sequence: 1 after ESC, 2 inside "ESC [".
  int escape_ = 0;
};

}  // namespace kx::screen
