/*
 * Feeds CallerScreen printed text, display file bytes and keys through a scripted terminal, and
 * compares the exact bytes that come out, the keys left over and the results returned. The first
 * tests pin single rules with small inputs written out by hand: control bytes, pauses, page
 * prompts. LiteralScreen then restates the display rules one byte at a time, and a seeded random
 * test holds CallerScreen to it on every vector path. Questions, the caller's language and the
 * closing colours follow. Where the hand-written tests page, they use five rows: four of text and
 * one for the prompt.
 */
#include "screen/caller_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "language/testing/mo_file.h"
#include "screen/testing/scripted_terminal.h"
#include "testing/vector_paths.h"

namespace kx::screen {
namespace {

using testing::ScriptedTerminal;

// Erasing with ESC [2J need not move the cursor, so the home sequence belongs to every clear.
constexpr std::string_view kClear = "\x1B[2J\x1B[H";
// Attribute 0x01 becomes 34 and not 31, because ANSI numbers its colours in another order than the
// PC.
constexpr std::string_view kBlue = "\x1B[0;34;40m";
constexpr std::string_view kGrey = "\x1B[0;37;40m";

// The terminal has no keys to give, so a tab in the text would return at once instead of waiting.
std::string printed(std::string_view text, bool colour = true) {
  ScriptedTerminal terminal;
  CallerScreen screen(terminal, colour);
  screen.print(text);
  return terminal.screen();
}

TEST(CallerScreenPrint, TurnsControlBytesIntoTerminalOutput) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // A control byte stands in a literal of its own where the next letter is a hex digit: "\x03cyan"
  // would begin with the single byte 0x3C.
  const Case cases[] = {
      {"eins\n\rzwei\n\r", "eins\r\nzwei\r\n"},
      {"\x0C"
       "Titel",
       std::string(kClear) + "Titel"},
      {" \x01\xB3\x07 Name", " " + std::string(kBlue) + "\xB3" + std::string(kGrey) + " Name"},
      {"\x03"
       "cyan",
       "\x1B[0;36;40mcyan"},
      // Only LF CR is the host's line end; other line bytes pass.
      {"a\nb\rc\r\nd", "a\nb\rc\r\nd"},
      {"\x1B[1mfett", "\x1B[1mfett"},
      {"f\x81r \xC4\xC4", "f\x81r \xC4\xC4"},
  };
  for (const Case& c : cases) EXPECT_EQ(printed(c.text), c.shown);
  // Without colour both colour bytes vanish, but the clear screen is still sent.
  EXPECT_EQ(printed("\x01"
                    "blau\x07"
                    "grau\x0C",
                    false),
            "blaugrau" + std::string(kClear));
}

// The wait swallows "x", "y" and the Enter and shows none of them, which leaves the four keys of
// "rest". With no keys at all, each of the two tabs tries one read, gets nothing and lets the text
// go on.
TEST(CallerScreenPrint, TabWaitsForEnterAndNotForAGoneCaller) {
  ScriptedTerminal terminal("xy\nrest");
  CallerScreen screen(terminal, true);
  screen.print("Weiter mit <Enter>\tdanach");
  EXPECT_EQ(terminal.screen(), "Weiter mit <Enter>danach");
  EXPECT_EQ(terminal.keys_left(), 4u);

  ScriptedTerminal gone;
  CallerScreen gone_screen(gone, true);
  gone_screen.print("\teins\tzwei");
  EXPECT_EQ(gone.screen(), "einszwei");
  EXPECT_EQ(gone.reads_after_end(), 2);
}

// The 0x01 takes the only key, and neither it nor the 0x02 reaches the screen.
TEST(CallerScreenDisplayFile, AppliesDisplayFileBytes) {
  ScriptedTerminal terminal("\n");
  CallerScreen screen(terminal, true);
  EXPECT_TRUE(
      screen.show_display_bytes("\x0C\x1B[1;37mNews\x02\r\n\x01"
                                "Ende\r\n"));
  EXPECT_EQ(terminal.screen(), std::string(kClear) + "\x1B[1;37mNews\r\nEnde\r\n");
  EXPECT_EQ(terminal.keys_left(), 0u);
}

TEST(CallerScreenDisplayFile, AnAnsiClearAlsoHomesTheCursor) {
  ScriptedTerminal terminal;
  CallerScreen screen(terminal, true);
  // Split between two pieces of the file, as a read may cut it.
  EXPECT_TRUE(screen.show_display_bytes("\x1B[40m\x1B[2"));
  // The match begun by ESC [2 in the first piece must survive until this J. After "Top" the second
  // ESC breaks the match begun by the first, yet has to start a new one, or the clear that follows
  // would go unnoticed.
  EXPECT_TRUE(screen.show_display_bytes("J\x1B[1;34mTop\x1B\x1B[2J"));
  EXPECT_EQ(terminal.screen(), "\x1B[40m\x1B[2J\x1B[H\x1B[1;34mTop\x1B\x1B[2J\x1B[H");
}

TEST(CallerScreenDisplayFile, EndOfFileByteEndsTheFile) {
  ScriptedTerminal terminal;
  CallerScreen screen(terminal, true);
  // Whatever follows 0x1A in the same piece is dropped, even though it is printable.
  EXPECT_FALSE(
      screen.show_display_bytes("Text\r\n\x1A"
                                "SAUCE00"));
  EXPECT_EQ(terminal.screen(), "Text\r\n");
}

// Lines "L1" to "L<count>", each ending in CR LF.
std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "L" + std::to_string(i) + "\r\n";
  return text;
}

// The two leading blanks are not part of the translated text; the language test below expects them
// before its own wording too.
constexpr std::string_view kPrompt = "  Weiter mit <Enter>, Abbruch mit N, Rest mit =";
// Back to the first column, then erase to the end of the line, so the next text starts where the
// prompt stood.
const std::string kErase = "\r\x1B[K";

TEST(CallerScreenPaging, PausesWhenAPageIsFullAndTakesTheCallersChoice) {
  const std::string prompt(kPrompt);
  const std::string page1 = "L1\r\nL2\r\nL3\r\nL4\r\n";
  const std::string page2 = "L5\r\nL6\r\nL7\r\nL8\r\n";
  struct Case {
    const char* what;
    std::string keys;
    bool shown_to_end;
    std::string screen;
  };
  // In the first case the second prompt finds no key left but a caller still there, so the display
  // goes on. In the second, "x" is read and ignored before J answers; the Enter after it serves
  // the second prompt.
  const Case cases[] = {
      {"Enter, then input ends", "\n", true,
       page1 + prompt + kErase + page2 + prompt + kErase + "L9\r\nL10\r\n"},
      {"J goes on too, other keys wait", "xJ\n", true,
       page1 + prompt + kErase + page2 + prompt + kErase + "L9\r\nL10\r\n"},
      {"N stops the display", "N", false, page1 + prompt + kErase},
      {"= shows the rest without pausing", "=", true,
       page1 + prompt + kErase + page2 + "L9\r\nL10\r\n"},
  };
  for (const Case& c : cases) {
    ScriptedTerminal terminal(c.keys);
    CallerScreen screen(terminal, true, 5);
    screen.start_display();
    // The cut after 13 bytes falls inside "L4": three lines take 12 bytes and the "L" is the 13th.
    // The row count has to carry over from one call to the next for the prompt to come after L4.
    const std::string file = numbered_lines(10);
    // In two pieces, as a read may cut the file.
    const bool first = screen.show_display_bytes(file.substr(0, 13));
    // Once a piece has returned false, no further piece is passed on.
    const bool rest = first && screen.show_display_bytes(file.substr(13));
    EXPECT_EQ(first && rest, c.shown_to_end) << c.what;
    EXPECT_EQ(terminal.screen(), c.screen) << c.what;
  }
}

TEST(CallerScreenPaging, WhatCountsAsRowsAndWhatStartsAPage) {
  const std::string prompt(kPrompt);
  struct Case {
    const char* what;
    bool colour;
    std::string file;
    std::string screen;
  };
  // The prompt comes only when something follows a full page, so exactly four lines end without
  // one. The file's own pause takes the place of the prompt. Eighty columns and a line end are one
  // row, while 81 columns take two, so the page is full after L3 already.
  const Case cases[] = {
      {"nothing after a full page", true, numbered_lines(4), numbered_lines(4)},
      {"the file's own pause", true, numbered_lines(4) + "\x01" + "L5\r\n",
       numbered_lines(4) + "L5\r\n"},
      {"a clear screen starts a page", true, "L1\r\nL2\r\nL3\r\n\x0CL4\r\nL5\r\n",
       "L1\r\nL2\r\nL3\r\n\x1B[2J\x1B[HL4\r\nL5\r\n"},
      {"so does an ANSI one", true, "L1\r\nL2\r\nL3\r\n\x1B[2JL4\r\nL5\r\n",
       "L1\r\nL2\r\nL3\r\n\x1B[2J\x1B[HL4\r\nL5\r\n"},
      {"escape sequences take no columns", true,
       "\x1B[1;37m" + std::string(80, 'x') + "\r\nL2\r\nL3\r\nL4\r\nL5\r\n",
       "\x1B[1;37m" + std::string(80, 'x') + "\r\nL2\r\nL3\r\nL4\r\n" + prompt + kErase + "L5\r\n"},
      {"a line past 80 columns wraps", true, std::string(81, 'x') + "\r\nL2\r\nL3\r\nL4\r\n",
       std::string(81, 'x') + "\r\nL2\r\nL3\r\n" + prompt + kErase + "L4\r\n"},
      {"ASCII callers get blanks over the prompt", false, numbered_lines(5),
       numbered_lines(4) + prompt + "\r" + std::string(kPrompt.size(), ' ') + "\rL5\r\n"},
  };
  for (const Case& c : cases) {
    ScriptedTerminal terminal("\n\n\n");
    CallerScreen screen(terminal, c.colour, 5);
    screen.start_display();
    EXPECT_TRUE(screen.show_display_bytes(c.file)) << c.what;
    EXPECT_EQ(terminal.screen(), c.screen) << c.what;
  }
  // Page length 0 turns paging off: a hundred lines pass without a key being needed.
  ScriptedTerminal unpaged;
  CallerScreen no_paging(unpaged, true, 0);
  EXPECT_TRUE(no_paging.show_display_bytes(numbered_lines(100)));
  EXPECT_EQ(unpaged.screen(), numbered_lines(100));
}

TEST(CallerScreenPaging, ACallerWhoHasGoneSeesNoMoreAndEqualsLastsOneFile) {
  // Without keys this caller is gone from the start, so not even the first line is written.
  ScriptedTerminal gone;
  gone.hang_up_after_keys();
  CallerScreen screen(gone, true, 5);
  EXPECT_FALSE(screen.show_display_bytes(numbered_lines(10)));
  EXPECT_EQ(gone.screen(), "");

  // "=" for the first file only: the second pauses before its clear screen
  // would wipe the unseen rest, and the caller hangs up at that prompt.
  ScriptedTerminal keys("=x");
  keys.hang_up_after_keys();
  CallerScreen paged(keys, true, 5);
  paged.start_display();
  EXPECT_TRUE(paged.show_display_bytes(numbered_lines(10)));
  paged.start_display();
  // The page is still full from the first file, so the prompt comes before the clear. "x" is no
  // answer and the input ends there, yet the prompt is erased before false is returned.
  EXPECT_FALSE(paged.show_display_bytes("\x0C" + numbered_lines(10)));
  EXPECT_EQ(keys.screen(), "L1\r\nL2\r\nL3\r\nL4\r\n" + std::string(kPrompt) + kErase +
                               "L5\r\nL6\r\nL7\r\nL8\r\nL9\r\nL10\r\n" + std::string(kPrompt) +
                               kErase);
}

// A display file shown literally, a byte at a time, to a caller who presses
// the given keys and hangs up when they have run out (or not): the screen,
// the keys left and whether the display went to its end.
struct Shown {
  std::string screen;
  // Compared as well as the screen: a key read too many or too few can leave the same picture.
  std::size_t keys_left = 0;
  bool to_end = true;
};

// The model against which CallerScreen is checked, kept to one plain step per byte. It counts rows
// with PageCursor, as CallerScreen does, so the comparison is about the order of the steps and not
// about the row counting itself.
class LiteralScreen {
 public:
  LiteralScreen(int page_length, std::string keys, bool hangs_up)
      : cursor_(page_length), keys_(std::move(keys)), hangs_up_(hangs_up) {}

  // Stops at the first piece that returns false, as the test does with the real screen; otherwise
  // the two outputs could not be compared.
  Shown show(const std::vector<std::string>& pieces) {
    Shown shown;
    for (const std::string& piece : pieces) {
      if (!show_piece(piece)) {
        shown.to_end = false;
        break;
      }
    }
    shown.screen = screen_;
    shown.keys_left = keys_.size() - next_key_;
    return shown;
  }

 private:
  std::optional<char> read_key() {
    if (next_key_ == keys_.size()) return std::nullopt;
    return keys_[next_key_++];
  }
  // A caller who hangs up is gone as soon as the last key has been taken, not only when a later
  // read finds nothing.
  bool gone() const { return hangs_up_ && next_key_ == keys_.size(); }

  // Takes capitals only, which is enough because the random keys hold no small letters. When the
  // keys run out, a caller who is still there sees the rest without further prompts, and one who
  // has gone ends the display.
  bool ask_to_go_on() {
    screen_ += kPrompt;
    bool go_on = true;
    for (;;) {
      const auto key = read_key();
      if (!key) {
        go_on = !gone();
        nonstop_ = go_on;
        break;
      }
      if (*key == '\n' || *key == 'J') break;
      if (*key == 'N') {
        go_on = false;
        break;
      }
      if (*key == '=') {
        nonstop_ = true;
        break;
      }
    }
    // Every way out of the loop erases the prompt, also N and a hang-up. The cursor never followed
    // the prompt's bytes, so it is set by hand to where the erase leaves the terminal: first
    // column, new page.
    screen_ += kErase;
    cursor_.carriage_return();
    cursor_.new_page();
    return go_on;
  }

  bool show_piece(std::string_view piece) {
    for (char c : piece) {
      // Asked before each byte, because a pause or prompt at the byte before may have taken the
      // last key.
      if (gone()) return false;
      // Comes before the page check, so a file that ends on a full page raises no prompt.
      if (c == '\x1A') return false;
      // 0x02 shows nothing and so must not bring up the prompt; the next byte that counts does.
      if (cursor_.full() && c != '\x02') {
        cursor_.go_on();
        // 0x01 stops for a key by itself, and a second pause in front of it would ask twice.
        if (c != '\x01' && !nonstop_ && !ask_to_go_on()) return false;
      }
      if (c == '\x0C') {
        screen_ += kClear;
        cursor_.carriage_return();
        cursor_.new_page();
      } else if (c == '\x01') {
        cursor_.new_page();
        // Ends on Enter or when the keys run out; other keys are swallowed.
        while (auto key = read_key())
          if (*key == '\n') break;
      } else if (c != '\x02') {
        screen_ += c;
        cursor_.follow(c);
        // Counts how many bytes of ESC [2J have matched. On a mismatch an ESC counts as a new
        // first byte, anything else as none: ESC ESC [2J gives 1, 1, 2, 3, 4. Going back to 0 or 1
        // is enough because ESC occurs only at the start of the sequence. The display codes
        // handled above leave the count alone, so a 0x02 in the middle does not break a clear.
        clear_match_ = c == "\x1B[2J"[clear_match_] ? clear_match_ + 1 : c == '\x1B';
        if (clear_match_ == 4) {
          screen_ += "\x1B[H";
          clear_match_ = 0;
          cursor_.carriage_return();
          cursor_.new_page();
        }
      }
    }
    // Catches the case where the last byte of the piece took the caller's last key.
    return !gone();
  }

  // The cursor is followed a byte at a time.
  PageCursor cursor_;
  std::string keys_;
  bool hangs_up_;
  std::size_t next_key_ = 0;
  std::string screen_;
  bool nonstop_ = false;
  std::size_t clear_match_ = 0;
};

class CallerScreenDisplayBytes : public kx::testing::OnEveryVectorPath {};
KX_ON_EVERY_VECTOR_PATH(CallerScreenDisplayBytes);

// Clear-screens whole, cut by the end of a piece or by display codes inside
// them, among colour codes, text and lines longer than the screen, in pieces
// of every size; without pages and with pages, to callers who go on, stop,
// ask for the rest or hang up. Some files have no display codes, so that
// pages fill far from any.
TEST_P(CallerScreenDisplayBytes, ShowWhatTheLiteralStepsShow) {
  // The fixed seed gives the same files on each run, so the file number in a failure message is
  // enough to find the case again.
  std::mt19937 random(1994);
  const std::vector<std::string> words = {"\x1B[2J", "\x1B[1;37m",  "\x1B[", "[2J",
                                          "\x1B",    "2J",          "J",     "\x01",
                                          "\x02",    "\x0C",        "Text ", "\xC4\xB3",
                                          "\r\n",    "\x1B\x1B[2J", "\r",    "\b",
                                          "\x7F",    "\n",          "\x05",  std::string(50, 'w')};
  const std::vector<std::string> plain_words = {
      "\x1B[1;37m", "\x1B", "[", "Text ", "\xC4\xB3", "\r\n", "\b", "\n", std::string(50, 'w')};
  const std::string keys = "\n\n\n\n\n\n\n\nxJ=N";
  for (int i = 0; i < 600; ++i) {
    // Remainders 1 and 2 of six are also 1 and 2 of three, so the files without display codes
    // always get a page length of 5 or 24.
    const auto& from = i % 6 == 1 || i % 6 == 2 ? plain_words : words;
    std::string file;
    while (file.size() < 3000) file += from[random() % from.size()];
    if (i % 5 == 0) file.insert(random() % file.size(), "\x1A");
    std::vector<std::string> pieces;
    // Even files come in pieces of 1 to 200 bytes, odd ones in up to 4000, which can hold a whole
    // file.
    const unsigned most = i % 2 == 0 ? 200 : 4000;
    for (std::size_t at = 0; at < file.size();) {
      const std::size_t size = std::min(file.size() - at, std::size_t{1} + random() % most);
      pieces.push_back(file.substr(at, size));
      at += size;
    }
    const int page_length = i % 3 == 0 ? 0 : i % 3 == 1 ? 5 : 24;
    std::string pressed;
    // Eight of the twelve keys to draw from are Enter, so many displays get past several pages
    // before N or "=" turns up.
    for (int k = 0; k < 200; ++k) pressed += keys[random() % keys.size()];
    const bool hangs_up = i % 4 == 3;
    ScriptedTerminal terminal(pressed);
    if (hangs_up) terminal.hang_up_after_keys();
    CallerScreen screen(terminal, true, page_length);
    screen.start_display();
    bool to_end = true;
    for (const std::string& piece : pieces) {
      if (!screen.show_display_bytes(piece)) {
        to_end = false;
        break;
      }
    }
    const Shown literally = LiteralScreen(page_length, pressed, hangs_up).show(pieces);
    // Stops at the first file that differs.
    ASSERT_EQ(terminal.screen(), literally.screen) << "file " << i;
    ASSERT_EQ(terminal.keys_left(), literally.keys_left) << "file " << i;
    ASSERT_EQ(to_end, literally.to_end) << "file " << i;
  }
}

TEST(CallerScreenAsk, TakesTheAnswerOrTheDefault) {
  struct Case {
    const char* keys;
    bool default_yes;
    bool answer;
  };
  // Enter and an ended input both give the default, so each is tried with either one. "x?" and
  // "xq" must be skipped without counting as answers.
  const Case cases[] = {
      {"J", false, true}, {"j", false, true}, {"Y", false, true},   {"y", false, true},
      {"N", true, false}, {"n", true, false}, {"\n", false, false}, {"\n", true, true},
      {"", false, false}, {"", true, true},   {"x?\n", true, true}, {"xqJ", false, true},
  };
  for (const Case& c : cases) {
    ScriptedTerminal terminal(c.keys);
    CallerScreen screen(terminal, true);
    EXPECT_EQ(screen.ask_yes_no(c.default_yes), c.answer) << c.keys << " " << c.default_yes;
    EXPECT_EQ(terminal.screen(), c.answer ? " (J/N) Ja" : " (J/N) Nein");
  }
}

TEST(CallerScreenAsk, OneLineAnswersOneQuestionWhereKeysComeByLines) {
  // "j" answers the first question and "awohl" with its Enter is dropped. If it stayed, that Enter
  // would answer the second question with its default, yes, before N was read. Where keys come one
  // by one, the Enter after J is kept for whatever reads next.
  ScriptedTerminal lines("jawohl\nN\n", true);
  CallerScreen line_screen(lines, true);
  EXPECT_TRUE(line_screen.ask_yes_no(false));
  EXPECT_FALSE(line_screen.ask_yes_no(true));
  EXPECT_EQ(lines.keys_left(), 0u);

  ScriptedTerminal keys("J\n", false);
  CallerScreen key_screen(keys, true);
  EXPECT_TRUE(key_screen.ask_yes_no(false));
  EXPECT_EQ(keys.keys_left(), 1u);
}

// A language whose page prompt is shorter than German's: the prompt that
// erases itself on a terminal without colours erases as many columns as it
// took, and its keys are the language's.
TEST(CallerScreenLanguage, PromptsAndKeysAreTheLanguages) {
  // The German texts are the look-up keys. For the two answer keys a context and the byte 0x04
  // stand in front, as gettext catalogues store them.
  auto catalogue = language::Catalogue::parse(language::testing::mo_file({
      {"Weiter mit <Enter>, Abbruch mit N, Rest mit =", "On: <Enter>, off: O, all: ="},
      {"yes key\x04J", "S"},
      {"no key\x04N", "O"},
      {"Ja", "Si"},
      {"Nein", "Off"},
  }));
  ASSERT_TRUE(catalogue) << catalogue.error();
  const language::Language xx("xx", std::move(catalogue.value()));
  const std::string prompt = "  On: <Enter>, off: O, all: =";
  // 29 blanks, against 47 for the German prompt.
  const std::string erase = "\r" + std::string(prompt.size(), ' ') + "\r";
  {
    // The small "s" passes the first prompt and the small "o" stops at the second, so either case
    // of the language's own keys counts.
    ScriptedTerminal terminal("so");
    CallerScreen screen(terminal, false, 5, xx);
    screen.start_display();
    EXPECT_FALSE(screen.show_display_bytes(numbered_lines(14)));
    EXPECT_EQ(terminal.screen(), "L1\r\nL2\r\nL3\r\nL4\r\n" + prompt + erase +
                                     "L5\r\nL6\r\nL7\r\nL8\r\n" + prompt + erase);
  }
  // J and N still answer in this language, although the question offers S and O.
  for (const auto& [keys, shown] : {std::pair{"s", " (S/O) Si"}, std::pair{"J", " (S/O) Si"},
                                    std::pair{"o", " (S/O) Off"}, std::pair{"N", " (S/O) Off"}}) {
    ScriptedTerminal terminal(keys);
    CallerScreen screen(terminal, true, 0, xx);
    screen.ask_yes_no(false);
    EXPECT_EQ(terminal.screen(), shown) << keys;
  }
}

TEST(CallerScreenFinish, LeavesPlainColoursAndAFreshLine) {
  struct Case {
    const char* printed;
    const char* screen;
  };
  // Nothing is sent when no colour was set and the line is closed. With a colour set and a line
  // open, the reset comes before the line end. A clear screen leaves the cursor at the start of a
  // line, so no line end follows it.
  const Case cases[] = {
      {"", ""},
      {"Text\n\r", "Text\r\n"},
      {"Text", "Text\r\n"},
      {"\x03"
       "Text\n\r",
       "\x1B[0;36;40mText\r\n\x1B[0m"},
      {"\x03"
       "Text",
       "\x1B[0;36;40mText\x1B[0m\r\n"},
      {"Text\x0C", "Text\x1B[2J\x1B[H"},
  };
  for (const Case& c : cases) {
    ScriptedTerminal terminal;
    CallerScreen screen(terminal, true);
    screen.print(c.printed);
    screen.finish();
    EXPECT_EQ(terminal.screen(), c.screen) << c.printed;
  }
}

}  // namespace
}  // namespace kx::screen
