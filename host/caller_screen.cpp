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

}  // namespace

CallerScreen::CallerScreen(CallerTerminal& terminal, bool colour)
    : terminal_(terminal), colour_(colour) {}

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
      ++i;
    } else {
      run += c;
    }
  }
  flush();
}

bool CallerScreen::show_display_bytes(std::string_view bytes) {
  std::string run;
  auto flush = [&] {
    if (!run.empty()) emit(run);
    run.clear();
  };
  for (char c : bytes) {
    if (c == kEndOfFile) {
      flush();
      return false;
    }
    if (c == kClearScreen) {
      flush();
      clear();
    } else if (c == kDisplayPause) {
      flush();
      wait_for_enter();
    } else if (c != kDisplayIgnored) {
      run += c;
      // Display files are made for DOS terminals, where "\x1B[2J" also homes
      // the cursor; most terminals leave it where it was.
      clear_match_ = c == kAnsiClear[clear_match_] ? clear_match_ + 1 : (c == kAnsiClear[0]);
      if (clear_match_ == kAnsiClear.size()) {
        run += "\x1B[H";
        clear_match_ = 0;
      }
    }
  }
  flush();
  return true;
}

void CallerScreen::set_colour(unsigned char attribute) {
  if (!colour_) return;
  terminal_.write(ansi_for_attribute(attribute));
  colour_changed_ = true;
}

void CallerScreen::clear() {
  terminal_.write("\x1B[2J\x1B[H");
  line_open_ = false;
}

void CallerScreen::wait_for_enter() {
  while (auto key = terminal_.read_key()) {
    if (*key == '\n') return;
  }
}

bool CallerScreen::ask_yes_no(bool default_yes) {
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
