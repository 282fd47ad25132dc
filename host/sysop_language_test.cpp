// pex-host's messages for the sysop through the real program: in the
// locale's language at the terminal (German where LANGUAGE asks for it, as
// it may in a locale that is not C), exactly as they have always been with
// LANG=C, and English in the log whatever the locale; in door mode no
// message reaches the caller's line or standard error in any locale.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "door/testing/door_board.h"
#include "host/testing/door_command.h"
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
using kx::testing::Finished;
using kx::testing::run_to_end;
using kx::testing::SocketPair;

using Environment = std::map<std::string, std::string>;

// The harness runs every child with LC_ALL=C, where LANGUAGE counts for
// nothing.
const Environment kLocaleC = {{"LANGUAGE", "de"}};
// German first, English where a text has no German (gettext's order).
const Environment kGermanLocales[] = {
    {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "de"}},
    {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "de:en"}},
};

Finished run_in(const std::vector<std::string>& words, const Environment& environment,
                const std::string& output_file = {}) {
  ChildOptions options;
  options.environment = environment;
  if (!output_file.empty()) options.output_file = output_file;
  return run_to_end(words, "\n\n", options);
}

// Each case's standard error: today's in full, and the German one in full
// or, where the system's reason ends it (in the locale's language), up to
// that reason.
TEST(SysopLanguage, TheMessagesAtTheTerminalFollowTheLocale) {
  const DoorBoard board;
  const std::string missing = board.root().folder() + "missing";
  const std::vector<std::string> folders = {"--textfiles", board.text(), "--system", board.sys()};
  auto host = [&folders](std::vector<std::string> words) {
    words.insert(words.begin(), folders.begin(), folders.end());
    words.insert(words.begin(), PEX_HOST_BINARY);
    return words;
  };
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string today;
    std::string german;
    bool german_ends_in_reason = false;
  };
  const Case cases[] = {
      {host({"--calls", "many", KX_ND_MODULE}), 2,
       "pex-host: --calls needs a number from 0 to 4294967295, not \"many\"\n"
       "Try 'pex-host --help'.\n",
       "pex-host: --calls erwartet eine Zahl von 0 bis 4294967295, nicht \"many\"\n"
       "Weitere Informationen mit 'pex-host --help'.\n"},
      {host({"--alias", KX_ND_MODULE}), 2,
       "pex-host: --alias works only with --door\nTry 'pex-host --help'.\n",
       "pex-host: --alias ist nur mit --door m\xC3\xB6glich\n"
       "Weitere Informationen mit 'pex-host --help'.\n"},
      {{PEX_HOST_BINARY, "--callers", KX_ND_MODULE},
       2,
       "pex-host: a command on the callers' state runs no MODULE\nTry 'pex-host --help'.\n",
       "pex-host: ein Befehl f\xC3\xBCr die Anruferdaten f\xC3\xBChrt kein MODULE aus\n"
       "Weitere Informationen mit 'pex-host --help'.\n"},
      {{PEX_HOST_BINARY, "--system", board.sys(), "--forget", "Erika Mustermann"},
       1,
       "pex-host: no caller has been recorded yet: there is no " + board.database() + "\n",
       "pex-host: bisher ist kein Anrufer gespeichert: " + board.database() + " gibt es nicht\n"},
      {{PEX_HOST_BINARY, "--textfiles", missing, KX_ND_MODULE, "News"},
       2,
       "pex-host: cannot read the text-file folder " + missing + "/: No such file or directory\n",
       "pex-host: der Ordner der Textdateien " + missing + "/ ist nicht lesbar: ",
       true},
      {host({missing + ".so"}), 2,
       "pex-host: cannot load module " + missing + ".so: No such file or directory\n",
       "pex-host: das Modul " + missing + ".so kann nicht geladen werden: ", true},
      {host({"--snapshot", missing + "/screen.png", KX_ND_MODULE, "News"}), 2,
       "pex-host: cannot write the snapshot " + missing +
           "/screen.png: No such file or directory\n",
       "pex-host: der Schnappschuss " + missing + "/screen.png kann nicht geschrieben werden: ",
       true},
  };
  for (const Case& c : cases) {
    const std::string& what = c.today;
    for (const Environment& environment : {Environment{}, kLocaleC}) {
      const Finished run = run_in(c.words, environment);
      EXPECT_EQ(run.status, c.status) << what;
      EXPECT_EQ(run.errors, c.today);
      EXPECT_EQ(run.output, "") << what;
    }
    for (const Environment& environment : kGermanLocales) {
      const Finished run = run_in(c.words, environment);
      EXPECT_EQ(run.status, c.status) << what;
      if (c.german_ends_in_reason) {
        EXPECT_TRUE(run.errors.starts_with(c.german) && run.errors.ends_with("\n") &&
                    run.errors.find('\n') == run.errors.size() - 1)
            << run.errors;
      } else {
        EXPECT_EQ(run.errors, c.german);
      }
      EXPECT_EQ(run.output, "") << what;
    }
  }
}

// The usage text too, its options' lines with what fills them; the
// columns stay aligned and within the terminal in either language.
TEST(SysopLanguage, TheUsageFollowsTheLocale) {
  struct Case {
    Environment environment;
    std::string lines;
  };
  const Case cases[] = {
      {{},
       "  --user NAME       the caller's name, at most 35 characters\n"
       "                    (default: \"Max Mustermann\")\n"},
      {kLocaleC,
       "  --user NAME       the caller's name, at most 35 characters\n"
       "                    (default: \"Max Mustermann\")\n"},
      {kGermanLocales[0],
       "  --user NAME       Name des Anrufers, h\xC3\xB6"
       "chstens 35 Zeichen\n"
       "                    (Standard: \"Max Mustermann\")\n"},
      {kGermanLocales[1],
       "  --idle MINUTES    die Door endet, wenn der Anrufer so lange nichts eingibt\n"
       "                    (Standard: 5)\n"},
  };
  for (const Case& c : cases) {
    const Finished run = run_in({PEX_HOST_BINARY, "--help"}, c.environment);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find(c.lines), std::string::npos) << run.output;
    kx::testing::expect_usage_laid_out(run.output);
  }
}

// A message that goes to the terminal and to the log: the sysop's language
// on the one, English (the system's reason too) in the other.
TEST(SysopLanguage, TheLogStaysEnglishInAnyLocale) {
  for (const Environment& environment : kGermanLocales) {
    const DoorBoard board;
    const Finished run = run_in({PEX_HOST_BINARY, "--textfiles", board.text(), "--system",
                                 board.sys(), KX_ND_MODULE, "News"},
                                environment, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.starts_with(
        "pex-host: auf den Bildschirm des Anrufers konnte nicht geschrieben werden: "))
        << run.errors;
    EXPECT_NE(
        board.log().find("[0] pex-host: the caller's screen could not be written: No space left on "
                         "device\n"),
        std::string::npos)
        << board.log();
  }
}

// A door's standard error is the caller's screen on most packages: what
// goes wrong before the run or in it is the log's, in English, in any
// locale.
TEST(SysopLanguage, ADoorTellsTheLogAloneInEnglish) {
  struct Case {
    std::vector<std::string> options;
    std::string module;
    std::string logged;
  };
  const Case cases[] = {
      {{"--calls", "many"},
       KX_ND_MODULE,
       "pex-host: --calls needs a number from 0 to 4294967295, not \"many\"\n"},
      {{"--snapshot", "screen.png"},
       KX_ND_MODULE,
       "pex-host: --snapshot does not go with --door: it pictures a caller at this terminal\n"},
      {{"--textfiles", "/nonexistent/text"},
       KX_ND_MODULE,
       "pex-host: cannot read the text-file folder /nonexistent/text/: No such file or "
       "directory\n"},
      {{},
       "/nonexistent/kx-module.so",
       "pex-host: cannot load module /nonexistent/kx-module.so: No such file or directory\n"},
  };
  for (const Environment& environment : kGermanLocales) {
    for (const Case& c : cases) {
      DoorBoard board;
      board.write_door_sys("Erika Mustermann");
      std::vector<std::string> words = {PEX_HOST_BINARY, "--door",     board.node() + "DOOR.SYS",
                                        "--textfiles",   board.text(), "--system",
                                        board.sys()};
      words.insert(words.end(), c.options.begin(), c.options.end());
      words.insert(words.end(), {c.module, "News"});
      SocketPair line;
      ChildProcess door(words, testing::options_for(line, environment, {}));
      line.close_door_end();
      CallerSide caller(line.caller_end());
      EXPECT_EQ(door.wait_exit(10s), 2) << c.logged;
      caller.wait_closed(5s);
      EXPECT_EQ(caller.screen(), "") << c.logged;
      EXPECT_EQ(door.errors(), "") << c.logged;
      EXPECT_NE(board.log().find(c.logged), std::string::npos) << board.log();
    }
  }
}

}  // namespace
}  // namespace kx::host
