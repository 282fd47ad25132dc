#include "screen/caller_keys.h"

#include "common/ascii_case.h"

namespace kx::screen {

bool is_yes_key(char key) { return ascii_upper(key) == 'J' || ascii_upper(key) == 'Y'; }

bool is_no_key(char key) { return ascii_upper(key) == 'N'; }

void read_until_enter(CallerTerminal& terminal) {
  while (auto key = terminal.read_key()) {
    if (*key == '\n') return;
  }
}

bool read_until_enter_or_whole(CallerTerminal& terminal) {
  while (auto key = terminal.read_key()) {
    if (*key == '\n') return false;
    if (ascii_upper(*key) == 'A') return true;
  }
  return false;
}

bool read_yes_no(CallerTerminal& terminal, bool default_yes) {
  for (;;) {
    const auto key = terminal.read_key();
    if (!key || *key == '\n') return default_yes;
    if (is_yes_key(*key) || is_no_key(*key)) {
      terminal.drop_rest_of_line();
      return is_yes_key(*key);
    }
  }
}

PageChoice read_page_choice(CallerTerminal& terminal) {
  for (;;) {
    const auto key = terminal.read_key();
    if (!key) return terminal.caller_gone() ? PageChoice::Stop : PageChoice::Rest;
    if (*key == '\n' || is_yes_key(*key)) return PageChoice::GoOn;
    if (is_no_key(*key)) return PageChoice::Stop;
    if (*key == '=') return PageChoice::Rest;
  }
}

}  // namespace kx::screen
