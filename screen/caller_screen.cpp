#include "screen/caller_screen.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "common/byte_blocks.h"
#include "common/vector_path.h"
#include "screen/colour.h"

namespace kx::screen {

namespace {

constexpr char kClearScreen = '\x0C';
constexpr char kDisplayPause = '\x01';
constexpr char kDisplayIgnored = '\x02';
constexpr char kEndOfFile = '\x1A';
constexpr char kPause = '\t';
constexpr std::string_view kAnsiClear = "\x1B[2J";
constexpr unsigned char kFirstColourByte = 0x01;
constexpr unsigned char kLastColourByte = 0x07;
constexpr char kEscape = '\x1B';
// Display files are made for 80 columns; a longer line wraps.
constexpr int kScreenColumns = 80;
constexpr std::string_view kPagePrompt = "  Weiter mit <Enter>, Abbruch mit N, Rest mit =";

}  // namespace

CallerScreen::CallerScreen(CallerTerminal& terminal, bool colour, int page_length)
    : terminal_(terminal), colour_(colour), page_length_(page_length) {}

bool CallerScreen::track(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (escape_ == 1) {
    escape_ = c == '[' ? 2 : 0;
    return false;
  }
  if (escape_ == 2) {
    if (byte >= 0x40 && byte <= 0x7E) escape_ = 0;
    return false;
  }
  bool new_row = false;
  if (c == kEscape) {
    escape_ = 1;
  } else if (c == '\n') {
    new_row = true;
  } else if (c == '\r') {
    column_ = 0;
  } else if (c == '\b') {
    column_ = column_ > 0 ? column_ - 1 : 0;
  } else if (byte >= 0x20 && byte != 0x7F && ++column_ > kScreenColumns) {
    new_row = true;
  }
  if (!new_row) return false;
  if (c != '\n') column_ = 1;
  ++rows_;
  // The last row of the page is the prompt's.
  return page_length_ > 1 && rows_ >= page_length_ - 1;
}

void CallerScreen::new_page() {
  rows_ = 0;
  page_full_ = false;
}

void CallerScreen::start_display() { nonstop_ = false; }

bool CallerScreen::ask_to_go_on() {
  emit(kPagePrompt);
  bool go_on = true;
  for (;;) {
    const auto key = terminal_.read_key();
    if (!key) {
      // A caller who has gone sees no more; input that ended (a script, a
      // closed pipe) lets the rest through.
      go_on = !terminal_.caller_gone();
      nonstop_ = go_on;
      break;
    }
    if (*key == '\n' || *key == 'J' || *key == 'j' || *key == 'Y' || *key == 'y') break;
    if (*key == 'N' || *key == 'n') {
      go_on = false;
      break;
    }
    if (*key == '=') {
      nonstop_ = true;
      break;
    }
  }
  // The prompt erases itself; the page goes on in its row.
  emit(colour_ ? "\r\x1B[K" : "\r" + std::string(kPagePrompt.size(), ' ') + "\r");
  column_ = 0;
  new_page();
  return go_on;
}

void CallerScreen::emit(std::string_view text) {
  if (text.empty()) return;
  terminal_.write(text);
  line_open_ = text.back() != '\n';
}

void CallerScreen::print(std::string_view text) {
  std::string run;
  auto flush = [&] {
    if (!run.empty()) emit(run);
    run.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= kFirstColourByte && byte <= kLastColourByte) {
      flush();
      set_colour(byte);
    } else if (c == kClearScreen) {
      flush();
      clear();
    } else if (c == kPause) {
      flush();
      wait_for_enter();
    } else if (c == '\n' && i + 1 < text.size() && text[i + 1] == '\r') {
      // The host's line end is LF CR; terminals and files expect CR LF.
      run += "\r\n";
      track('\r');
      track('\n');
      ++i;
    } else {
      run += c;
      track(c);
    }
  }
  flush();
  // Text printed by the module is no display file: it never pauses.
  page_full_ = false;
}

namespace {

// The next place from which on the bytes of a display file must be taken
// one by one: a display code, the end-of-file byte, or a whole ANSI
// clear-screen. A block at a time on the vector path of Blocks, as long as
// the clear-screen's bytes behind a block are there too; the place where
// that ends when nothing came first.
template <class Blocks>
std::size_t next_display_stop(std::string_view bytes, std::size_t from) {
  static_assert(kAnsiClear.size() == 4);
  const char* const data = bytes.data();
  for (; from + Blocks::kWidth + 3 <= bytes.size(); from += Blocks::kWidth) {
    const char* const at = data + from;
    const std::uint32_t found =
        Blocks::template equal_any<kDisplayPause, kDisplayIgnored, kClearScreen, kEndOfFile>(at) |
        (Blocks::template equal_any<kAnsiClear[0]>(at) &
         Blocks::template equal_any<kAnsiClear[1]>(at + 1) &
         Blocks::template equal_any<kAnsiClear[2]>(at + 2) &
         Blocks::template equal_any<kAnsiClear[3]>(at + 3));
    if (found != 0) return from + static_cast<std::size_t>(std::countr_zero(found));
  }
  return from;
}

std::size_t next_display_stop(std::string_view bytes, std::size_t from) {
  return on_vector_path(
      [&](auto blocks) { return next_display_stop<decltype(blocks)>(bytes, from); });
}

// How much of an ANSI clear-screen text ends in, given how much of one the
// text in front of it ended in.
std::size_t clear_match_behind(std::size_t match, std::string_view text) {
  for (const char c : text)
    match = c == kAnsiClear[match] ? match + 1 : (c == kAnsiClear[0]) ? 1 : 0;
  return match;
}

}  // namespace

std::size_t CallerScreen::track_run(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (escape_ == 0) {
      // Printable bytes each take a column; a line longer than the screen
      // wraps to a new row at the byte that does not fit.
      std::size_t end = i;
      while (end < text.size()) {
        const auto byte = static_cast<unsigned char>(text[end]);
        if (byte < 0x20 || byte == 0x7F) break;
        ++end;
      }
      std::size_t printable = end - i;
      while (printable > 0) {
        const auto fit = static_cast<std::size_t>(kScreenColumns - column_);
        if (printable <= fit) {
          column_ += static_cast<int>(printable);
          i += printable;
          break;
        }
        i += fit + 1;
        printable -= fit + 1;
        column_ = 1;
        ++rows_;
        if (page_length_ > 1 && rows_ >= page_length_ - 1) {
          page_full_ = true;
          return i;
        }
      }
      if (i == text.size()) break;
    }
    if (track(text[i++])) {
      page_full_ = true;
      return i;
    }
  }
  return text.size();
}

bool CallerScreen::show_display_bytes(std::string_view bytes) {
  std::size_t run = 0;  // where the text not yet shown begins
  auto flush = [&](std::size_t end) {
    emit(bytes.substr(run, end - run));
    run = end;
  };
  // Without pages the rows need no counting.
  const bool paging = page_length_ > 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (terminal_.caller_gone()) return false;
    if (clear_match_ == 0 && !page_full_) {
      // Text without display codes and whole clear-screens passes in runs,
      // up to where a page is full. Of a clear-screen cut off behind it, or
      // by a display code, it ends in at most three bytes.
      std::size_t stop = next_display_stop(bytes, i);
      if (paging) stop = i + track_run(bytes.substr(i, stop - i));
      clear_match_ = clear_match_behind(
          0, bytes.substr(i, stop - i).substr(std::max(stop - i, std::size_t{3}) - 3));
      i = stop;
      if (i == bytes.size()) break;
    }
    const char c = bytes[i];
    if (c == kEndOfFile) {
      flush(i);
      return false;
    }
    // A full page waits for the caller before anything more shows; the
    // file's own pause does that already.
    if (page_full_ && c != kDisplayIgnored) {
      page_full_ = false;
      if (c != kDisplayPause && !nonstop_) {
        flush(i);
        if (!ask_to_go_on()) return false;
      }
    }
    if (c == kClearScreen) {
      flush(i);
      run = i + 1;
      clear();
    } else if (c == kDisplayPause) {
      flush(i);
      run = i + 1;
      wait_at_display_pause();
    } else if (c == kDisplayIgnored) {
      flush(i);
      run = i + 1;
    } else {
      if (track(c)) page_full_ = true;
      // Display files are made for DOS terminals, where "\x1B[2J" also homes
      // the cursor; most terminals leave it where it was.
      clear_match_ = clear_match_behind(clear_match_, {&c, 1});
      if (clear_match_ == kAnsiClear.size()) {
        flush(i + 1);
        emit("\x1B[H");
        clear_match_ = 0;
        column_ = 0;
        new_page();
      }
    }
  }
  flush(bytes.size());
  return !terminal_.caller_gone();
}

void CallerScreen::set_colour(unsigned char attribute) {
  if (!colour_) return;
  terminal_.write(ansi_for_attribute(attribute));
  colour_changed_ = true;
}

void CallerScreen::clear() {
  terminal_.write("\x1B[2J\x1B[H");
  line_open_ = false;
  column_ = 0;
  new_page();
}

void CallerScreen::wait_for_enter() {
  // The caller has seen everything so far.
  new_page();
  while (auto key = terminal_.read_key()) {
    if (*key == '\n') return;
  }
}

void CallerScreen::wait_at_display_pause() {
  if (!offer_whole_) return wait_for_enter();
  new_page();
  while (auto key = terminal_.read_key()) {
    if (*key == '\n') return;
    if (*key == 'A' || *key == 'a') {
      whole_wanted_ = true;
      return;
    }
  }
}

bool CallerScreen::ask_yes_no(bool default_yes) {
  new_page();
  emit(" (J/N) ");
  bool answer = default_yes;
  for (;;) {
    auto key = terminal_.read_key();
    if (!key || *key == '\n') break;
    if (*key == 'J' || *key == 'j' || *key == 'Y' || *key == 'y') {
      answer = true;
    } else if (*key == 'N' || *key == 'n') {
      answer = false;
    } else {
      continue;
    }
    terminal_.drop_rest_of_line();
    break;
  }
  emit(answer ? "Ja" : "Nein");
  return answer;
}

void CallerScreen::finish() {
  if (colour_changed_) terminal_.write("\x1B[0m");
  colour_changed_ = false;
  if (line_open_) terminal_.write("\r\n");
  line_open_ = false;
}

}  // namespace kx::screen
