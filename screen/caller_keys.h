// What the caller's keys answer at the screen's waits and questions, in the
// caller's language (its keys: language::AnswerKeys). Enter comes as '\n';
// a caller who has gone gives no more keys.
#pragma once

#include "language/answer_keys.h"
#include "screen/caller_terminal.h"

namespace kx::screen {

// Reads keys up to Enter.
void read_until_enter(CallerTerminal& terminal);
// The same, where the whole key (A) also ends the wait: true when it did
// (the caller asks for the whole display).
bool read_until_enter_or_whole(CallerTerminal& terminal, const language::AnswerKeys& keys);

// The answer to "(J/N)": yes or no by its key, with the rest of the line
// dropped, or default_yes at Enter and once the caller has gone. Other keys
// are passed over.
bool read_yes_no(CallerTerminal& terminal, const language::AnswerKeys& keys, bool default_yes);

enum class PageChoice {
  GoOn,  // Enter or a yes key: the next page
  Stop,  // a no key: no more of this display file
  Rest,  // =: the rest of it without pausing
};
// The answer to the page prompt; other keys are passed over. When the keys
// end, a caller who has gone stops; input that ended (a script, a closed
// pipe) lets the rest through.
PageChoice read_page_choice(CallerTerminal& terminal, const language::AnswerKeys& keys);

}  // namespace kx::screen
