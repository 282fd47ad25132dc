#include "host/caller_screen.h"

#include <string>

#include "host/colour.h"

namespace kx::host {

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

bool CallerScreen::show_display_bytes(std::string_view bytes) {
  std::string run;
  auto flush = [&] {
    if (!run.empty()) emit(run);
    run.clear();
  };
  for (char c : bytes) {
    if (terminal_.caller_gone()) return false;
    if (c == kEndOfFile) {
      flush();
      return false;
    }
    // A full page waits for the caller before anything more shows; the
    // file's own pause does that already.
    if (page_full_ && c != kDisplayIgnored) {
      page_full_ = false;
      if (c != kDisplayPause && !nonstop_) {
        flush();
        if (!ask_to_go_on()) return false;
      }
    }
    if (c == kClearScreen) {
      flush();
      clear();
    } else if (c == kDisplayPause) {
      flush();
      wait_at_display_pause();
    } else if (c != kDisplayIgnored) {
      run += c;
      if (track(c)) page_full_ = true;
      // Display files are made for DOS terminals, where "\x1B[2J" also homes
      // the cursor; most terminals leave it where it was.
      clear_match_ = c == kAnsiClear[clear_match_] ? clear_match_ + 1 : (c == kAnsiClear[0]);
      if (clear_match_ == kAnsiClear.size()) {
        run += "\x1B[H";
        clear_match_ = 0;
        column_ = 0;
        new_page();
      }
    }
  }
  flush();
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

}  // namespace kx::host
