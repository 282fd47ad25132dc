#include "screen/caller_screen.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "common/byte_blocks.h"
#include "common/vector_path.h"
#include "screen/caller_keys.h"
#include "screen/colour.h"
#include "screen/terminal_bytes.h"

namespace kx::screen {

namespace {

constexpr char kClearScreen = '\x0C';
constexpr char kDisplayPause = '\x01';
constexpr char kDisplayIgnored = '\x02';
constexpr char kEndOfFile = '\x1A';
constexpr char kPause = '\t';
constexpr unsigned char kFirstColourByte = 0x01;
constexpr unsigned char kLastColourByte = 0x07;
// How far ahead of the cursor the display codes are searched for where
// pages fill: a page shows a few KiB of a bulletin, and whatever lies behind
// it would be searched again for the next page.
constexpr std::size_t kPagedSearch = 512;

}  // namespace

CallerScreen::CallerScreen(CallerTerminal& terminal, bool colour, int page_length,
                           language::Language language)
    : terminal_(terminal),
      colour_(colour),
      cursor_(page_length),
      language_(std::move(language)),
      keys_(language::answer_keys(language_)),
      page_prompt_("  " +
                   // TRANSLATORS: at the foot of each page of a bulletin;
                   // Enter (or the yes key) goes on, the no key stops, "="
                   // shows the rest. It must fit 78 columns.
                   std::string(language_.tr("Weiter mit <Enter>, Abbruch mit N, Rest mit ="))) {}

void CallerScreen::start_display() { nonstop_ = false; }

bool CallerScreen::ask_to_go_on() {
  emit(page_prompt_);
  const PageChoice choice = read_page_choice(terminal_, keys_);
  if (choice == PageChoice::Rest) nonstop_ = true;
  // The prompt erases itself; the page goes on in its row.
  emit(colour_ ? "\r\x1B[K" : "\r" + std::string(page_prompt_.size(), ' ') + "\r");
  cursor_.carriage_return();
  cursor_.new_page();
  return choice != PageChoice::Stop;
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
      cursor_.follow('\r');
      cursor_.follow('\n');
      ++i;
    } else {
      run += c;
      cursor_.follow(c);
    }
  }
  flush();
  // Text printed by the module is no display file: it never pauses.
  cursor_.go_on();
}

namespace {

// The next place from which on the bytes of a display file must be taken
// one by one: a display code, the end-of-file byte, or a whole ANSI
// clear-screen. A block at a time on the vector path of Blocks, as long as
// the clear-screen's bytes behind a block are there too; the place where
// that ends when nothing came first.
template <class Blocks>
std::size_t next_display_stop(std::string_view bytes, std::size_t from) {
  static_assert(kAnsiClearScreen.size() == 4);
  const char* const data = bytes.data();
  for (; from + Blocks::kWidth + 3 <= bytes.size(); from += Blocks::kWidth) {
    const char* const at = data + from;
    const std::uint32_t found =
        Blocks::template equal_any<kDisplayPause, kDisplayIgnored, kClearScreen, kEndOfFile>(at) |
        (Blocks::template equal_any<kAnsiClearScreen[0]>(at) &
         Blocks::template equal_any<kAnsiClearScreen[1]>(at + 1) &
         Blocks::template equal_any<kAnsiClearScreen[2]>(at + 2) &
         Blocks::template equal_any<kAnsiClearScreen[3]>(at + 3));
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
    match = c == kAnsiClearScreen[match] ? match + 1 : (c == kAnsiClearScreen[0]) ? 1 : 0;
  return match;
}

}  // namespace

bool CallerScreen::show_display_bytes(std::string_view bytes) {
  std::size_t run = 0;  // where the text not yet shown begins
  auto flush = [&](std::size_t end) {
    emit(bytes.substr(run, end - run));
    run = end;
  };
  // Without pages the rows need no counting.
  const bool paging = cursor_.paged();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (terminal_.caller_gone()) return false;
    if (clear_match_ == 0 && !cursor_.full()) {
      // Text without display codes and whole clear-screens passes in runs,
      // up to where a page is full. Of a clear-screen cut off behind it, or
      // by a display code, it ends in at most three bytes.
      std::size_t stop =
          next_display_stop(bytes.substr(0, paging ? i + kPagedSearch : bytes.size()), i);
      if (paging) stop = i + cursor_.follow_run(bytes.substr(i, stop - i));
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
    if (cursor_.full() && c != kDisplayIgnored) {
      cursor_.go_on();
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
      cursor_.follow(c);
      // Display files are made for DOS terminals, where "\x1B[2J" also homes
      // the cursor; most terminals leave it where it was.
      clear_match_ = clear_match_behind(clear_match_, {&c, 1});
      if (clear_match_ == kAnsiClearScreen.size()) {
        flush(i + 1);
        emit(kCursorHome);
        clear_match_ = 0;
        cursor_.carriage_return();
        cursor_.new_page();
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
  static const std::string clear_and_home =
      std::string(kAnsiClearScreen) + std::string(kCursorHome);
  terminal_.write(clear_and_home);
  line_open_ = false;
  cursor_.carriage_return();
  cursor_.new_page();
}

void CallerScreen::wait_for_enter() {
  // The caller has seen everything so far.
  cursor_.new_page();
  read_until_enter(terminal_);
}

void CallerScreen::wait_at_display_pause() {
  cursor_.new_page();
  if (!offer_whole_) {
    read_until_enter(terminal_);
  } else if (read_until_enter_or_whole(terminal_, keys_)) {
    whole_wanted_ = true;
  }
}

bool CallerScreen::ask_yes_no(bool default_yes) {
  cursor_.new_page();
  emit(std::string(" (") + keys_.yes + "/" + keys_.no + ") ");
  const bool answer = read_yes_no(terminal_, keys_, default_yes);
  // TRANSLATORS: the answer taken, behind the question's keys.
  emit(answer ? language_.tr("Ja") : language_.tr("Nein"));
  return answer;
}

void CallerScreen::finish() {
  if (colour_changed_) terminal_.write("\x1B[0m");
  colour_changed_ = false;
  if (line_open_) terminal_.write("\r\n");
  line_open_ = false;
}

}  // namespace kx::screen
