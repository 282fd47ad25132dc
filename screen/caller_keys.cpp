/*
 * Turns the caller's keys into answers: each function reads one key at a time until one decides.
 * An empty key means that no more come, and ends every loop, so that no wait goes on without a
 * caller.
 */
#include "screen/caller_keys.h"

namespace kx::screen {

void read_until_enter(CallerTerminal& terminal) {
  while (auto key = terminal.read_key()) {
    if (*key == '\n') return;
  }
}

bool read_until_enter_or_whole(CallerTerminal& terminal, const language::AnswerKeys& keys) {
  while (auto key = terminal.read_key()) {
    if (*key == '\n') return false;
    // An Enter typed behind this key stays unread.
    if (keys.is_whole(*key)) return true;
  }
  return false;
}

bool read_yes_no(CallerTerminal& terminal, const language::AnswerKeys& keys, bool default_yes) {
  for (;;) {
    const auto key = terminal.read_key();
    if (!key || *key == '\n') return default_yes;
    if (keys.is_yes(*key) || keys.is_no(*key)) {
      // Not needed after Enter, which has already ended the line.
      terminal.drop_rest_of_line();
      return keys.is_yes(*key);
    }
  }
}

PageChoice read_page_choice(CallerTerminal& terminal, const language::AnswerKeys& keys) {
  for (;;) {
    const auto key = terminal.read_key();
    if (!key) return terminal.caller_gone() ? PageChoice::Stop : PageChoice::Rest;
    if (*key == '\n' || keys.is_yes(*key)) return PageChoice::GoOn;
    if (keys.is_no(*key)) return PageChoice::Stop;
    if (*key == '=') return PageChoice::Rest;
  }
}

}  // namespace kx::screen
