// What the caller sees: the host's text conventions and display files turned
// into terminal output, paged as the cursor fills the screen (page_cursor.h),
// and the host's waits and questions, answered by keys (caller_keys.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "language/answer_keys.h"
#include "language/language.h"
#include "screen/caller_terminal.h"
#include "screen/page_cursor.h"

namespace kx::screen {

class CallerScreen {
 public:
  // Without colour (a caller without ANSI colours) colour changes are
  // dropped. A display file longer than page_length rows pauses at each page
  // (0: never). The host's own texts and keys are those of language.
  CallerScreen(CallerTerminal& terminal, bool colour, int page_length = 0,
               language::Language language = {});

  // The caller's language.
  const language::Language& language() const { return language_; }

  // Printed text: 0x01 to 0x07 set that colour on black, 0x0C clears the
  // screen, "\n\r" ends a line, "\t" waits for Enter.
  void print(std::string_view cp437);

  // A display file starts: the caller's "=" of the one before no longer
  // counts.
  void start_display();
  // A piece of a display file: 0x0C clears the screen, 0x01 waits for Enter,
  // 0x02 is dropped, everything else (ANSI sequences, CR LF) passes. When a
  // page is full the caller is asked whether to go on. 0x1A ends the file:
  // returns false once it has been met, once the caller stopped the display
  // and once the caller has gone.
  bool show_display_bytes(std::string_view bytes);

  // While a display leaves topics out, its own pause (0x01) also takes A
  // (the language's key for it): the caller asks for the whole display.
  void offer_whole_display(bool offer) {
    if (offer && !offer_whole_) whole_wanted_ = false;
    offer_whole_ = offer;
  }
  bool whole_display_wanted() const { return whole_wanted_; }

  // PC text attribute: low nibble foreground, high nibble background.
  void set_colour(unsigned char attribute);
  void clear();
  // Returns on Enter, or at once when the caller has gone.
  void wait_for_enter();
  // Asks "(J/N)", with the language's keys: J or Y is yes, N is no (either
  // case; see AnswerKeys), Enter or a caller who has gone gives default_yes.
  // Shows the answer taken.
  bool ask_yes_no(bool default_yes);

  // Gives the terminal back in its plain colours when the run changed them,
  // with the cursor at the start of a line.
  void finish();

 private:
  // Text for the caller; remembers whether it left a line open.
  void emit(std::string_view text);
  void wait_at_display_pause();
  // The page prompt: false when the caller stops the display or has gone.
  bool ask_to_go_on();

  CallerTerminal& terminal_;
  bool colour_;
  PageCursor cursor_;
  language::Language language_;
  language::AnswerKeys keys_;
  // The page prompt, as the language words it.
  std::string page_prompt_;
  // The caller chose to see the rest of this display file without pauses.
  bool nonstop_ = false;
  bool offer_whole_ = false;
  bool whole_wanted_ = false;
  bool colour_changed_ = false;
  bool line_open_ = false;
  // How much of an ANSI clear-screen the display bytes so far end in.
  std::size_t clear_match_ = 0;
};

}  // namespace kx::screen
