// The callers' language through the real pex-host and kx-nd.so: every
// screen a caller can meet, in English on a door's socket and at this
// terminal, within 80 columns in every language the build has a catalogue
// for; the answer keys of each language; a language without a catalogue.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "door/testing/door_board.h"
#include "host/testing/door_command.h"
#include "language/answer_keys.h"
#include "language/language.h"
#include "screen/terminal_bytes.h"
#include "testing/caller_line.h"
#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/text_checks.h"

namespace kx::host {
namespace {

using namespace std::chrono_literals;
using door::testing::DoorBoard;
using kx::testing::CallerSide;
using kx::testing::ChildOptions;
using kx::testing::ChildProcess;
using kx::testing::expect_in_order;
using kx::testing::Finished;
using kx::testing::run_to_end;
using kx::testing::SocketPair;
using testing::door_command;

// A bulletin without a German word, so that a caller's screen in English
// has none at all.
constexpr std::string_view kEnglishBulletin =
    "\x1B[2J\x1B[1;37mKX-TEST ANSI\r\n"
    "A line of news\r\n"
    "End of the news \x01\r\n";
// A login record of the caller whom write_door_sys names in these tests. With it on the board, a
// run with ASK comes to the question whether to show the news anyway, instead of the news itself.
constexpr std::string_view kSeenEntry = "2024-03-02 10:00:00 Erika Mustermann\n";

// What the plug-in and pex-host say in German, none of which an English
// caller may meet.
const char* const kGermanTexts[] = {
    "Weiter mit",
    "Wichtige Neuigkeiten",
    "Neuigkeiten aus der Mailbox",
    "vom 22.11.1994",
    "Keine Neuigkeiten",
    "Trotzdem",
    "(J/N)",
    "Abbruch mit",
    "Rest mit",
    "Inifile",
    "nicht gefunden",
    "Bitte den Sysop",
    "ausgelassen",
    "Ja\r",
    "Nein",
};

// The search is for exact bytes, case included. A hit does not end the loop, so one run reports
// every German text left on the screen; what names the screen in the failure.
void expect_no_german(const std::string& screen, const std::string& what) {
  for (const char* german : kGermanTexts) {
    EXPECT_EQ(screen.find(german), std::string::npos) << what << ": \"" << german << "\" in\n"
                                                      << screen;
  }
}

// The widest row the screen bytes fill, as a terminal of 80 columns counts
// them: control sequences take none, CR goes back to the first column.
std::size_t widest_row(std::string_view bytes) {
  std::size_t widest = 0;
  // Kept outside the callbacks, as one row may reach the scan in several texts with control
  // sequences between them: a colour change in mid-row must not start the count again.
  std::size_t column = 0;
  screen::scan_terminal_bytes(
      bytes,
      [&](std::string_view text) {
        for (const char c : text) {
          const auto byte = static_cast<unsigned char>(c);
          if (c == '\r') {
            column = 0;
          } else if (c == '\n') {
            // LF alone starts a new row at the first column too, so that output without CR is not
            // added up into one long row.
            column = 0;
          } else if (c == '\b') {
            // A step back lets the next character overwrite one already counted: "abc", two
            // backspaces and "X" leave the column at 2 and the widest row at 3. At the first
            // column it stays at 0.
            column = column > 0 ? column - 1 : 0;
          } else if (byte >= 0x20 && byte != 0x7F) {
            // Each printable byte is one column, those from 0x80 on included. Nothing wraps at 80:
            // a row of 85 characters gives 85, which is how a line too long shows.
            widest = std::max(widest, ++column);
          }
        }
      },
      [](const screen::ControlSequence&) {});
  return widest;
}

// A door's run on a socket: at each step, wait for a text, then send keys.
struct Step {
  std::string wait_for;
  // Sent as they stand; where empty, the step only waits for its text.
  std::string keys;
};

// Runs pex-host as a door on one end of a socket pair and plays the caller on the other. Returns
// everything the caller received, once the host has ended with status 0 and without a word on its
// error output.
std::string door_screen(const DoorBoard& board, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& options, const std::vector<Step>& steps) {
  SocketPair line;
  ChildOptions child;
  child.line_fd = line.door_end();
  ChildProcess host(door_command(board, "DOOR.SYS", arguments, options), child);
  // Only once the child has its own copy: while this process keeps the door's end open too, the
  // caller's end never sees the line close, and wait_closed below would wait in vain.
  line.close_door_end();
  CallerSide caller(line.caller_end());
  for (const Step& step : steps) {
    // EXPECT, since gtest's ASSERT needs a function that returns nothing. After a missed text the
    // keys are sent all the same, so the host may still come to its end.
    EXPECT_TRUE(caller.wait_for(step.wait_for, 10s)) << step.wait_for << " in\n" << caller.screen();
    caller.send(step.keys);
  }
  EXPECT_EQ(host.wait_exit(10s), 0) << board.log();
  // The exit alone does not mean that the last bytes have been read here; the screen is complete
  // only when the line has closed.
  caller.wait_closed(5s);
  EXPECT_EQ(host.errors(), "");
  return caller.screen();
}

// A board whose bulletin is in English.
struct EnglishBoard : DoorBoard {
  // Both forms of the bulletin get the same English text, so the checks hold whichever of the two
  // a caller is shown.
  EnglishBoard() {
    write_door_sys("Erika Mustermann");
    write_display_file("News.Ans", kEnglishBulletin);
    write_display_file("News.Asc", kEnglishBulletin);
  }
};

const std::vector<std::string> kEnglish = {"--language", "en"};

// Each block has a board of its own, so that a login record or bulletin written for one screen
// cannot change which screen the next one meets.
TEST(CallersLanguage, AnEnglishDoorShowsEveryScreenInEnglish) {
  {
    const EnglishBoard board;
    const std::string screen = door_screen(
        board, {"News"}, kEnglish, {{"Continue with <Enter>", "\r"}, {"End of the news ", "\r"}});
    expect_in_order(screen,
                    {" \xB3  ", "KX-ND  \xFA  News from the BBS", "Version : 1.03 of 22.11.1994",
                     "Important news for ", "Erika Mustermann",
                     "\r\n\x1B[0;37;40m  Continue with <Enter>", "KX-TEST ANSI"});
    expect_no_german(screen, "news");
  }
  {
    const EnglishBoard board;
    board.write_logins(kSeenEntry);
    // The login record leads to the question; y must be echoed as the whole word Yes, and the
    // bulletin must follow it.
    const std::string screen =
        door_screen(board, {"News", "ASK"}, kEnglish,
                    {{"Show the news anyway? (Y/N) ", "y"}, {"End of the news ", "\r"}});
    expect_in_order(screen, {"Important news for ",
                             "  Nothing new since your last login. Show the news anyway? (Y/N) "
                             "Yes\r\n",
                             "KX-TEST ANSI"});
    expect_no_german(screen, "asked");
  }
  {
    EnglishBoard board;
    board.write_long_bulletin(60);
    const std::string prompt = "  Continue with <Enter>, stop with N, the rest with =";
    // Y goes on to the second page, N stops at its end.
    const std::string screen = door_screen(
        board, {"Lang"}, kEnglish,
        {{"Continue with <Enter>", "\r"}, {prompt, "y"}, {"Zeile 40", ""}, {prompt, "n"}});
    EXPECT_NE(screen.find("Zeile 40"), std::string::npos);
    EXPECT_EQ(screen.find("Zeile 60"), std::string::npos) << "N stopped the display";
    // Only a word of the German prompt is looked for here, as the long bulletin's own lines are
    // not English.
    EXPECT_EQ(screen.find("Abbruch"), std::string::npos) << screen;
  }
  {
    const EnglishBoard board;
    // No bulletin of this name is on the board. The caller gets a message with the full path and a
    // prompt to answer, and the host still ends with status 0, which door_screen checks.
    const std::string screen = door_screen(board, {"Gone"}, kEnglish, {{"Gone.ans", "\r"}});
    expect_in_order(screen, {"The file could not be found.\r\n", "\r\nPlease tell the sysop. ",
                             board.text() + "Gone.ans"});
    expect_no_german(screen, "missing bulletin");
  }
  {
    const EnglishBoard board;
    // Without arguments the plug-in turns to its settings file, which this board lacks; the
    // message must name the path where it was looked for.
    const std::string screen = door_screen(board, {}, kEnglish, {{"kx-ndh.ini", "\r"}});
    EXPECT_NE(screen.find("Settings file not found: " + board.sys() + "kx-ndh.ini"),
              std::string::npos)
        << screen;
    expect_no_german(screen, "missing settings file");
  }
}

// J and Y both mean yes in either language, while the echo is in the caller's own: j on an English
// board shows Yes. Enter alone means no.
TEST(CallersLanguage, EachLanguageTakesItsOwnKeysAndTheOthersWhereSafe) {
  struct Case {
    const char* language;
    const char* key;
    std::string shown;
    bool yes;
  };
  const Case cases[] = {
      {"de", "J", "(J/N) Ja", true},    {"de", "y", "(J/N) Ja", true},
      {"de", "n", "(J/N) Nein", false}, {"de", "\r", "(J/N) Nein", false},
      {"en", "Y", "(Y/N) Yes", true},   {"en", "j", "(Y/N) Yes", true},
      {"en", "N", "(Y/N) No", false},   {"en", "\r", "(Y/N) No", false},
  };
  for (const Case& c : cases) {
    DoorBoard board;
    board.write_door_sys("Erika Mustermann");
    board.write_logins(kSeenEntry);
    // The tail that "(J/N) " and "(Y/N) " have in common, so one step serves both languages.
    std::vector<Step> steps = {{"/N) ", c.key}};
    // Only a yes brings the bulletin and the prompt at its end; after a no, this step would wait
    // for a text that never comes.
    if (c.yes) steps.push_back({"Ende der News ", "\r"});
    const std::string screen =
        door_screen(board, {"News", "ASK"}, {"--language", c.language}, steps);
    EXPECT_NE(screen.find(c.shown + "\r\n"), std::string::npos) << c.language << " " << c.key;
    // Holds in both directions: the bulletin is there after a yes and absent after a no.
    EXPECT_EQ(screen.find("KX-TEST") != std::string::npos, c.yes) << c.language << " " << c.key;
    // The log keeps its own words whatever the caller's language.
    EXPECT_NE(board.log().find(c.yes ? "verdict asked, answer J" : "verdict asked, answer N"),
              std::string::npos)
        << board.log();
  }
}

TEST(CallersLanguage, ALanguageWithoutACatalogueIsGermanWithOneLineInTheLog) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann");
  const std::string screen = door_screen(board, {"News"}, {"--language", "FR"},
                                         {{"Weiter mit <Enter>", "\r"}, {"Ende der News ", "\r"}});
  // \x81 is the u umlaut of code page 437, the bytes a door's caller receives.
  EXPECT_NE(screen.find("Wichtige Neuigkeiten f\x81r "), std::string::npos);
  const std::string log = board.log();
  // The option was given as FR; the log names the language in small letters.
  EXPECT_NE(log.find("pex-host: no texts for language fr; German is shown\n"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("KX-ND :"), std::string::npos) << "the plug-in was told German: " << log;
  // Searches again from one character behind the first find, so a second such line fails. Were
  // there none at all, npos + 1 would wrap to 0 and this check would pass; the one for the whole
  // line above catches that.
  EXPECT_EQ(log.find("no texts", log.find("no texts") + 1), std::string::npos) << log;
}

TEST(CallersLanguage, AWordThatNamesNoLanguageIsRefused) {
  // Needs no board: the word is refused with status 2 before any screen, and the message quotes it
  // as given.
  const Finished run = run_to_end({PEX_HOST_BINARY, "--language", "../en", KX_ND_MODULE});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("--language needs a language code such as en or de, not \"../en\""),
            std::string::npos)
      << run.errors;
}

TEST(CallersLanguage, TheSettingsFileNamesThePlugInsLanguage) {
  EnglishBoard board;
  kx::testing::write_file(std::filesystem::path(board.sys()) / "kx-ndh.ini",
                          "DisplayFile = News\r\nSprache = EN\r\n");
  // Neither arguments nor options: the bulletin's name and the language can come only from the
  // settings file just written.
  const std::string screen =
      door_screen(board, {}, {}, {{"Continue with <Enter>", "\r"}, {"End of the news ", "\r"}});
  EXPECT_NE(screen.find("Important news for "), std::string::npos) << screen;
}

// Every screen of the plug-in and the host, at this terminal, in German and
// in each language the build has a catalogue for.
TEST(CallersLanguage, EveryScreenOfEveryLanguageFitsIn80Columns) {
  std::vector<std::string> languages = {"de"};
  for (const auto& entry : std::filesystem::directory_iterator(KX_LOCALE_BUILD_DIR)) {
    languages.push_back(entry.path().filename().string());
  }
  // German is put in by hand, so at least one catalogue must have been found besides; with an
  // empty folder the loop would test German alone and still pass.
  ASSERT_GE(languages.size(), 2u);
  for (const std::string& code : languages) {
    // The keys come from the same catalogues as the screens, so a new language is answered with
    // its own yes and no without a change here.
    const auto keys =
        language::answer_keys(language::load_language(code, {KX_LOCALE_BUILD_DIR}).language);
    DoorBoard board;
    board.write_long_bulletin(40);
    // The longest name the record holds.
    const std::string name(35, 'N');
    // One run at this terminal rather than on a socket: all input is handed over beforehand, and
    // the output is returned once the host has ended.
    auto local = [&](const std::string& last_login, std::vector<std::string> arguments,
                     const std::string& input) {
      std::vector<std::string> words = {PEX_HOST_BINARY,
                                        "--textfiles",
                                        board.text(),
                                        "--system",
                                        board.sys(),
                                        "--user",
                                        name,
                                        "--calls",
                                        "5",
                                        "--last-login",
                                        last_login,
                                        "--language",
                                        code,
                                        "--page-length",
                                        "10",
                                        KX_ND_MODULE};
      // Behind the module's path, where the plug-in's own arguments stand; the options before it
      // are the host's.
      words.insert(words.end(), arguments.begin(), arguments.end());
      const Finished run = run_to_end(words, input);
      EXPECT_EQ(run.status, 0) << code << run.errors;
      return run.output;
    };
    // The two last logins lie on either side of the bulletin's time: the earlier one leads
    // straight to the news, the later one to the question under ASK.
    const std::string before = "2024-02-01 10:00:00";
    const std::string after = "2024-03-02 10:00:00";
    const std::pair<const char*, std::string> screens[] = {
        {"news", local(before, {"News"}, "\n\n")},
        {"asked, yes", local(after, {"News", "ASK"}, std::string(1, keys.yes) + "\n\n")},
        {"asked, no", local(after, {"News", "ASK"}, std::string(1, keys.no) + "\n")},
        {"pages", local(before, {"Lang"}, std::string(12, '\n'))},
        {"missing bulletin", local(before, {"Gone"}, "\n")},
        {"missing settings file", local(before, {}, "\n")},
    };
    for (const auto& [what, screen] : screens) {
      EXPECT_LE(widest_row(screen), 80u) << code << ", " << what << ":\n" << screen;
      // The lower bound keeps an empty or broken screen, whose widest row would be 0, from passing
      // as one that fits.
      EXPECT_GT(widest_row(screen), 20u) << code << ", " << what << ":\n" << screen;
    }
  }
}

// One option for the callers and one key for the bulletins: a caller of
// an English board meets no German word, from the first call to one that
// leaves topics out.
TEST(CallersLanguage, AnEnglishBoardShowsNoGermanWord) {
  // Login records carry no zone, while the bulletins' times are made in UTC. With the zone fixed,
  // a login at 13:00:00 is one hour after a bulletin of 12:00:00 on any machine.
  kx::testing::ScopedTimeZone zone("UTC");
  DoorBoard board;
  // Makes the bulletins with the real generator in a scratch folder and copies them to the board,
  // dated as written at the given time. A failed ASSERT leaves only this lambda, not the test.
  auto publish = [&board](const std::string& news, std::time_t written) {
    kx::testing::ScratchFolder work;
    work.write("KX-News.CFG", "SPRACHE=EN\r\nCOLOR=ON\r\n");
    work.write("news.txt", news);
    {
      // The generator finds its settings and source in the current folder; the scope puts the old
      // folder back before the files are copied.
      kx::testing::ScopedCurrentFolder inside(work.path());
      const Finished run = run_to_end({KX_NEWS_BINARY});
      ASSERT_EQ(run.status, 0) << run.errors;
    }
    for (const char* name : {"News.Asc", "News.Ans"}) {
      const auto bulletin = std::filesystem::path(board.text()) / name;
      kx::testing::write_file(bulletin, work.read(name));
      // After the write, which would itself set the file's time to now.
      kx::testing::set_file_time(bulletin, written);
    }
  };
  const std::string news =
      "12.05.94\r\nNew files\r\nFresh @_games@_ to download.\r\n/***/\r\n"
      "24.12.94\r\nHolidays\r\nThe board stays up.\r\n";
  const std::time_t first = kx::testing::utc_time(2024, 3, 1, 12, 0, 0);
  publish(news, first);
  const std::vector<std::string> options = {"--language", "en", "--new-topics"};
  std::vector<std::string> screens;
  // This caller has no login record, so ASK asks nothing and both topics are shown.
  board.write_door_sys("Max Mustermann");
  screens.push_back(
      door_screen(board, {"News", "ASK"}, options,
                  {{"Continue with <Enter>", "\r"}, {"Press [ENTER] to continue", "\r"}}));
  expect_in_order(screens[0],
                  {"Important news for ", "12 May 94", "24 Dec 94",
                   "KX-NEWS version 1.50 - news generator", "Press [ENTER] to continue"});
  // Erika logged in; then the sysop adds a topic: she is shown only it.
  board.write_logins("2024-03-01 13:00:00 Erika Mustermann\n");
  // One day later, at 12:00 on 2 March. Erika's login of 1 March, 13:00, lies between the two
  // bulletins: the first two topics are old to her and only the third is new.
  publish(news + "/***/\r\n1.3.95\r\nSpring\r\nMore news.\r\n", first + 24 * 60 * 60);
  board.write_door_sys("Erika Mustermann");
  screens.push_back(
      door_screen(board, {"News", "ASK"}, options,
                  {{"Continue with <Enter>", "\r"}, {"Press [ENTER] to continue", "\r"}}));
  expect_in_order(
      screens.back(),
      {"2 older topics left out - [A] instead of [ENTER] at the end shows all.", "1 Mar 95"});
  // Besides the host's and plug-in's texts, words of the generator are looked for, month names
  // among them. One literal is split behind \x81, since the c that follows is a hex digit and
  // would be read into the escape.
  for (const std::string& screen : screens) {
    expect_no_german(screen, "an English board");
    for (const char* german : {"dr\x81"
                               "cken",
                               "weitermachen", "News-Generator", " Mai ", " Dez ", " M\x84r "})
      EXPECT_EQ(screen.find(german), std::string::npos) << german << " in\n" << screen;
  }
}

}  // namespace
}  // namespace kx::host
