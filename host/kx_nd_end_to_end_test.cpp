// The real news display plug-in through pex-host, with a caller on pipes,
// as a sysop tries it: bulletin files written here, with fixed times.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/text_checks.h"

namespace kx::host {
namespace {

using namespace std::chrono_literals;
using kx::testing::expect_in_order;
using kx::testing::Finished;
using kx::testing::run_to_end;
using kx::testing::ScratchFolder;

// The host's own form of a cleared screen. Both the form feed of the Asc bulletin and the bare
// ESC[2J of the Ans one are expected to come out as this, with the cursor sent home as well.
constexpr std::string_view kClear = "\x1B[2J\x1B[H";
constexpr std::string_view kBlue = "\x1B[0;34;40m";
constexpr std::string_view kCyan = "\x1B[0;36;40m";
constexpr std::string_view kGrey = "\x1B[0;37;40m";

// Both variants carry the display conventions: a leading clear screen, a
// byte 0x02 that is never shown, and a last line that waits (0x01).
constexpr std::string_view kBulletinAsc =
    "\x0C"
    "KX-TEST ASCII\r\n"
    "Zeile mit \x84 und \xC4\xC4\x02\r\n"
    "Ende der News \x01\r\n";
// The title differs from the Asc variant's, so a search for "KX-TEST ANSI" or "KX-TEST ASCII"
// tells which file was shown, and plain "KX-TEST" finds either.
constexpr std::string_view kBulletinAns =
    "\x1B[2J\x1B[1;37mKX-TEST ANSI\r\n"
    "\x1B[0;36mZeile mit \x84\x02\r\n"
    "Ende der News \x01\r\n";

// The greeting row of the title screen for a name, as the host shows it.
std::string greeting_row(std::string_view name) {
  // The text between the bars fills the 73 columns of the borders: 3 spaces, 25 for the greeting,
  // 36 for the name and 9 spaces. "Erika Mustermann" has 16 letters and so gets 20 spaces. The
  // name must be at most 36 bytes, or the unsigned subtraction wraps round, and it must have one
  // byte per column, which rules out UTF-8 names. The two blue codes in a row are part of the
  // exact match.
  return " \xB3   " + std::string(kCyan) + "Wichtige Neuigkeiten f\x81r " + std::string(kGrey) +
         std::string(name) + std::string(36 - name.size(), ' ') + std::string(kBlue) +
         std::string(kBlue) + "         \xB3\r\n";
}

// CP437 box characters, 73 lines between the corners, the same inner width as greeting_row.
const std::string kTopBorder = " \xDA" + std::string(73, '\xC4') + "\xBF\r\n";
const std::string kBottomBorder = " \xC0" + std::string(73, '\xC4') + "\xD9\r\n";

// Text-file and system folders with the bulletin written at 2024-03-01
// 12:00:00 (the host runs in UTC).
struct BbsFolders {
  BbsFolders() {
    std::filesystem::create_directory(root.path() / "text");
    std::filesystem::create_directory(root.path() / "sys");
    write_bulletin("News.Asc", kBulletinAsc);
    write_bulletin("News.Ans", kBulletinAns);
  }
  void write_bulletin(const std::string& name, std::string_view bytes) const {
    // The time is set after the write, because writing would stamp the file with the present time.
    kx::testing::write_file(root.path() / "text" / name, bytes);
    kx::testing::set_file_time(root.path() / "text" / name,
                               kx::testing::utc_time(2024, 3, 1, 12, 0, 0));
  }
  std::string text() const { return root.folder() + "text/"; }
  std::string sys() const { return root.folder() + "sys/"; }
  // Read anew on each call, so it has to be called after the run whose lines are wanted.
  std::string log() const { return kx::testing::read_file(root.path() / "sys" / "pex-host.log"); }

  // pex-host for a caller with 5 calls whose last login is given.
  std::vector<std::string> command(const std::string& last_login,
                                   std::vector<std::string> arguments,
                                   std::vector<std::string> options = {}) const {
    std::vector<std::string> words = {
        PEX_HOST_BINARY,    "--textfiles", text(), "--system",     sys(),     "--user",
        "Erika Mustermann", "--calls",     "5",    "--last-login", last_login};
    // Options go in front of the module, since the words behind it are the plug-in's own
    // arguments. Tests pass --user or --calls here a second time and count on the later one
    // replacing the default above.
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(KX_ND_MODULE);
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
  }

  ScratchFolder root;
};

// One login on either side of the bulletin's time: after kBefore it is news, after kAfter it is
// not.
constexpr const char* kBefore = "2024-02-01 10:00:00";
constexpr const char* kAfter = "2024-03-02 10:00:00";

// Uses ChildProcess instead of run_to_end, because the pauses can only be seen while the host is
// still running. Each Enter is sent only after the output before it has arrived and stopped.
TEST(KxNdThroughPexHost, NewsShowsTitleScreenThenWaitsThenShowsTheBulletin) {
  BbsFolders folders;
  kx::testing::ChildProcess host(folders.command(kBefore, {"News"}));
  ASSERT_TRUE(host.wait_for_output("Weiter mit <Enter>", 10s)) << host.output() << host.errors();
  EXPECT_TRUE(host.stays_quiet(300ms)) << "no pause before the bulletin";
  expect_in_order(host.output(),
                  {std::string(kClear), kTopBorder, greeting_row("Erika Mustermann"), kBottomBorder,
                   "\r\n" + std::string(kGrey) + "  Weiter mit <Enter>"});
  EXPECT_TRUE(host.output().starts_with(kClear));
  // Neither variant may appear before the first Enter.
  EXPECT_EQ(host.output().find("KX-TEST"), std::string::npos);

  host.send("\n");
  ASSERT_TRUE(host.wait_for_output("Ende der News ", 10s)) << host.output();
  EXPECT_TRUE(host.stays_quiet(300ms)) << "the bulletin's last line waits for Enter";
  host.send("\n");
  EXPECT_EQ(host.wait_exit(10s), 0) << host.errors();
  // The bulletin arrives with its clear screen completed by the cursor home, and without the 0x02
  // and 0x01 bytes, while the space in front of 0x01 stays.
  expect_in_order(host.output(), {"Weiter mit <Enter>", "\x1B[2J\x1B[H\x1B[1;37mKX-TEST ANSI\r\n",
                                  "\x1B[0;36mZeile mit \x84\r\n", "Ende der News \r\n"});
  EXPECT_EQ(host.output().find("KX-TEST ASCII"), std::string::npos);
  EXPECT_EQ(host.errors(), "");
}

TEST(KxNdThroughPexHost, AsciiCallerGetsTheAscVariantWithoutColours) {
  BbsFolders folders;
  // Both Enters are sent ahead: one for the title screen, one for the bulletin's last line.
  const Finished run = run_to_end(folders.command(kBefore, {"News"}, {"--ascii"}), "\n\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  expect_in_order(run.output,
                  {kTopBorder, "Weiter mit <Enter>", std::string(kClear), "KX-TEST ASCII\r\n",
                   "Zeile mit \x84 und \xC4\xC4\r\n", "Ende der News \r\n"});
  // Looks for the start of a colour code only, as the clear screen sequence also begins with ESC[
  // and is expected for this caller too.
  EXPECT_EQ(run.output.find("\x1B[0;"), std::string::npos) << "no colours for an ASCII caller";
}

// Sets the last login against the fixed file time of 12:00:00, to the second. The file counts as
// old only when the login is later, so 12:00:01 is the first login without news.
TEST(KxNdThroughPexHost, FileTimeAgainstLastLoginDecidesWhatIsNew) {
  BbsFolders folders;
  struct Case {
    const char* last_login;
    const char* calls;
    bool news;
  };
  const Case cases[] = {
      {kBefore, "5", true},
      // Written in the very second of the last login: still news.
      {"2024-03-01 12:00:00", "5", true},
      {"2024-03-01 12:00:01", "5", false},
      {kAfter, "5", false},
      // A caller without calls gets the news whatever the dates say.
      {kAfter, "0", true},
  };
  for (const Case& c : cases) {
    // The second --calls takes the place of the 5 that command() always passes.
    auto command = folders.command(c.last_login, {"News"}, {"--calls", c.calls});
    const Finished run = run_to_end(command, "\n\n");
    ASSERT_EQ(run.status, 0) << c.last_login << run.errors;
    if (c.news) {
      EXPECT_NE(run.output.find("KX-TEST ANSI"), std::string::npos) << c.last_login;
    } else {
      // Nothing new and no question: a cleared screen, nothing else.
      EXPECT_EQ(run.output, kClear) << c.last_login;
    }
  }
}

// With "ask" as second argument the plug-in puts a question when nothing is new. J, j and y count
// as yes; N, a bare Enter and the end of input count as no, and the answer is written out as a
// word.
TEST(KxNdThroughPexHost, NoNewsAsksAndTakesTheAnswer) {
  BbsFolders folders;
  struct Case {
    const char* input;
    const char* shown_answer;
    bool bulletin;
  };
  const Case cases[] = {
      {"J\n\n", "Ja", true},
      {"j\n\n", "Ja", true},
      {"y\n\n", "Ja", true},
      {"N\n", "Nein", false},
      {"\n", "Nein", false},
      // The caller went away: the default, no.
      {"", "Nein", false},
  };
  for (const Case& c : cases) {
    // The login after the bulletin's time is what brings up the question.
    const Finished run = run_to_end(folders.command(kAfter, {"News", "ask"}), c.input);
    ASSERT_EQ(run.status, 0) << c.input << run.errors;
    expect_in_order(
        run.output,
        {std::string(kClear), kTopBorder, greeting_row("Erika Mustermann"), kBottomBorder,
         std::string(kGrey) +
             "  Keine Neuigkeiten seit Deinem letzten Login. Trotzdem anzeigen ? (J/N) " +
             c.shown_answer + "\r\n"});
    // Checks both directions: the bulletin must be there after a yes and must be absent after a
    // no.
    EXPECT_EQ(run.output.find("KX-TEST ANSI") != std::string::npos, c.bulletin) << c.input;
    // The question takes the place of the title screen's pause, even when the bulletin follows.
    EXPECT_EQ(run.output.find("Weiter mit <Enter>"), std::string::npos) << c.input;
  }
}

// The plug-in reports this failure itself, so the run still ends with status 0.
TEST(KxNdThroughPexHost, MissingBulletinShowsTheFailureScreenAndLogsIt) {
  BbsFolders folders;
  const Finished run = run_to_end(folders.command(kBefore, {"Fehlt"}), "");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, std::string(kClear) + "Die Datei konnte nicht gefunden werden.\r\n\r\n" +
                            "Bitte den Sysop informieren. " + folders.text() + "Fehlt.ans\r\n");
  // regex_match has to cover the whole log, so this must be its only line; just the date and time
  // may vary.
  EXPECT_TRUE(std::regex_match(
      folders.log(),
      std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} \\[0\\] "
                 "KX-ND : Unable to find file Fehlt\\.a\\?\\?\\. Program abortet\\.\n")))
      << folders.log();
}

// The greeting row shows a name with control bytes as '?', one column each,
// so that neither the terminal nor the frame takes them.
TEST(KxNdThroughPexHost, ANameWithControlBytesShowsPlaceholders) {
  BbsFolders folders;
  // ESC ] 52 opens a terminal command that sets the clipboard and BEL closes it; the form feed
  // would clear the screen and the tab would shift the frame. Four control bytes become four '?',
  // leaving 17 columns and 19 spaces of padding.
  const std::string name = "\x1B]52;c;SGk=\x07Max\x0C\t";
  const Finished run = run_to_end(folders.command(kBefore, {"News"}, {"--user", name}), "\n\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find(greeting_row("?]52;c;SGk=?Max??")), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("\x1B]"), std::string::npos);
}

// The plug-in found the bulletin, but what the host should show cannot be
// read: the caller saw the title screen only, so the run failed.
TEST(KxNdThroughPexHost, ABulletinThatCannotBeShownFailsTheRun) {
  BbsFolders folders;
  // A folder under the bulletin's name can still be found by name but not read as a file.
  std::filesystem::remove(folders.root.path() / "text" / "News.Asc");
  std::filesystem::create_directory(folders.root.path() / "text" / "News.Asc");
  const Finished run = run_to_end(folders.command(kBefore, {"News"}, {"--ascii"}), "\n\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("Weiter mit <Enter>"), std::string::npos);
  // The Ans variant is still there, but it is not shown in place of the unreadable one.
  EXPECT_EQ(run.output.find("KX-TEST"), std::string::npos);
  const std::string message =
      "pex-host: display file " + folders.text() + "News.Asc could not be read: not a regular file";
  EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
  EXPECT_NE(folders.log().find(message), std::string::npos) << folders.log();
}

TEST(KxNdThroughPexHost, WithoutArgumentsTakesTheSettingsFileOrSaysItIsMissing) {
  BbsFolders folders;
  const Finished missing = run_to_end(folders.command(kAfter, {}), "");
  ASSERT_EQ(missing.status, 0) << missing.errors;
  EXPECT_NE(missing.output.find("Inifile nicht gefunden: " + folders.sys() + "kx-ndh.ini"),
            std::string::npos)
      << missing.output;
  EXPECT_NE(folders.log().find("[0] Call KX-ND without any paramater. Program abortet.\n"),
            std::string::npos)
      << folders.log();

  // The settings file's name in other letters, as a DOS sysop may write it.
  kx::testing::write_file(folders.root.path() / "sys" / "KX-NDH.INI",
                          "; news display\r\nDisplayFile = News\r\nFragen = Ask\r\n");
  // The question shows that Fragen was read, and the bulletin that DisplayFile was.
  const Finished asked = run_to_end(folders.command(kAfter, {}), "J\n\n");
  ASSERT_EQ(asked.status, 0) << asked.errors;
  expect_in_order(asked.output, {"Trotzdem anzeigen ? (J/N) Ja", "KX-TEST ANSI"});
}

TEST(KxNdThroughPexHost, Utf8TerminalShowsCp437Characters) {
  BbsFolders folders;
  // The name is 7 bytes but 6 columns wide, so 30 spaces must follow; counting bytes would give
  // 29. greeting_row cannot be used here, as it counts bytes and writes CP437.
  auto command = folders.command(kBefore, {"News"}, {"--user", "J\xC3\xBCrgen"});
  const Finished run = run_to_end(command, "\n\n", kx::testing::utf8_locale());
  ASSERT_EQ(run.status, 0) << run.errors;
  expect_in_order(run.output, {" \xE2\x94\x8C\xE2\x94\x80", "Wichtige Neuigkeiten f\xC3\xBCr ",
                               // Padded to 36 columns, not 36 bytes.
                               "J\xC3\xBCrgen" + std::string(30, ' ') + std::string(kBlue),
                               "Zeile mit \xC3\xA4"});
}

// The input is empty, yet the run must get past the title screen's pause to the end of the
// bulletin.
TEST(DemoCaller, ShowsANewcomerTheNewsWithoutATerminal) {
  BbsFolders folders;
  const Finished run =
      run_to_end({"/bin/bash", DEMO_CALLER_SCRIPT, KX_BUILD_DIR, folders.text()}, "");
  ASSERT_EQ(run.status, 0) << run.errors;
  expect_in_order(run.output, {greeting_row("Erika Mustermann"), "Weiter mit <Enter>",
                               "KX-TEST ANSI", "Ende der News "});
}

// The closing line sums up the run; its answer is "-" because a bulletin that is new brings no
// question.
TEST(DemoCaller, ShowsTheSameCallerAtABbsDoorOverASocket) {
  BbsFolders folders;
  const Finished run =
      run_to_end({"/bin/bash", DEMO_CALLER_SCRIPT, KX_BUILD_DIR, folders.text(), "--door"}, "");
  ASSERT_EQ(run.status, 0) << run.errors;
  // CP437 from the line, UTF-8 at the demo's terminal.
  expect_in_order(run.output,
                  {"Wichtige Neuigkeiten f\xC3\xBCr ", "Erika Mustermann", "Weiter mit <Enter>",
                   "KX-TEST ANSI", "Zeile mit \xC3\xA4", "Ende der News ",
                   "door run: caller \"Erika Mustermann\", verdict new, answer -, ended normally"});
}

}  // namespace
}  // namespace kx::host
