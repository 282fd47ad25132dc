/*
 * Drives a HostSession as a module would, against real files in a scratch folder and a terminal
 * that plays back scripted keys and records its output. SessionFixture wires these together; the
 * tests then look at the return values, the recorded screen, the keys left over, the log file and
 * the session's counters. Table-driven tests build a new fixture for each case where screen output
 * or counters must start from zero. Several tests make a tempting file really exist, so that a
 * refusal cannot be mistaken for a missing file.
 */
#include "module_host/host_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "pex/pex.h"
#include "screen/testing/scripted_terminal.h"
#include "testing/files.h"

namespace kx::host {
namespace {

using kx::testing::ScopedTimeZone;
using kx::testing::ScratchFolder;
using screen::CallerScreen;
using screen::testing::ScriptedTerminal;

// A session over a scratch text-file folder (inside a parent folder, to
// have somewhere outside it), with a scripted caller.
struct SessionFixture {
  // The text folder is made only in the body, after the session exists; that works because the
  // session's constructor merely stores the path. Keys are what the caller will type, in order.
  explicit SessionFixture(std::string keys = "", bool ascii = false)
      : terminal(std::move(keys)),
        screen(terminal, !ascii),
        log(parent.folder() + "pex-host.log"),
        session(screen, log, textfiles(), ascii) {
    std::filesystem::create_directory(parent.path() / "text");
  }
  // Ends in '/', as HostSession requires, because names are appended to it directly.
  std::string textfiles() const { return parent.folder() + "text/"; }
  std::filesystem::path file(const std::string& name) const {
    return parent.path() / "text" / name;
  }

  // Members are built in this order and destroyed in reverse: the log's path needs parent, the
  // screen needs terminal, and the session holds references to screen and log. Reordering them
  // would hand out references or paths from members not yet built.
  ScratchFolder parent;
  ScriptedTerminal terminal;
  CallerScreen screen;
  HostLog log;
  HostSession session;
};

TEST(HostSessionFindFirst, FillsTheRecordForAFileFoundIgnoringCase) {
  // Fixes the zone so that the expected DOS time does not depend on the machine's own setting.
  ScopedTimeZone zone("UTC");
  SessionFixture fixture;
  kx::testing::write_file(fixture.file("News.Asc"), "0123456789");
  kx::testing::set_file_time(fixture.file("News.Asc"),
                             kx::testing::utc_time(1994, 11, 22, 18, 30, 44));
  std::array<unsigned char, PEX_FIND_RECORD_SIZE> record;
  record.fill(0xEE);
  ASSERT_EQ(fixture.session.find_first(fixture.textfiles() + "News.asc", record.data()), 0);
  // DOS time packs hours, minutes and half seconds: 18 * 2048 + 30 * 32 + 44 / 2 = 37846, which is
  // 0x93D6, stored low byte first.
  EXPECT_EQ(record[PEX_FIND_TIME] | (record[PEX_FIND_TIME + 1] << 8), 0x93D6);
  // DOS date counts years from 1980: 14 * 512 + 11 * 32 + 22 = 7542, which is 0x1D76.
  EXPECT_EQ(record[PEX_FIND_DATE] | (record[PEX_FIND_DATE + 1] << 8), 0x1D76);
  EXPECT_EQ(record[PEX_FIND_SIZE], 10);
  // The record gives the name as spelled on disk, not as asked for.
  EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + PEX_FIND_NAME), "News.Asc");

  // Filled again so that the check of the first byte below can tell that the misses did not write
  // there.
  record.fill(0xEE);
  EXPECT_EQ(fixture.session.find_first(fixture.textfiles() + "News.ans", record.data()), kNoMatch);
  // A path that ends in '/' names no file in the folder, so it cannot match.
  EXPECT_EQ(fixture.session.find_first(fixture.textfiles(), record.data()), kNoMatch);
  EXPECT_EQ(fixture.session.find_first(fixture.textfiles() + "News.asc", nullptr), kNoMatch);
  EXPECT_EQ(record[0], 0xEE);
  EXPECT_TRUE(fixture.terminal.screen().empty());
}

TEST(HostSessionReadIniValue, LeavesAnEmptyTextForWhatIsMissing) {
  SessionFixture fixture;
  kx::testing::write_file(fixture.file("KX-NDH.INI"),
                          "DisplayFile = AVeryLongBaseName\nFragen=ask\n");
  const std::string path = fixture.textfiles() + "kx-ndh.ini";
  struct Case {
    std::string path;
    const char* key;
    const char* value;
  };
  // With a limit of 12 the 17 characters of "AVeryLongBaseName" are cut to "AVeryLongBas". A
  // missing key and a missing file look the same to the module.
  const Case cases[] = {
      {path, "DisplayFile", "AVeryLongBas"},
      {path, "Fragen", "ask"},
      {path, "Missing", ""},
      {fixture.textfiles() + "other.ini", "Fragen", ""},
  };
  for (const Case& c : cases) {
    // Twelve characters and the NUL take indexes 0 to 12; index 13 is a guard that must keep its
    // '#'.
    std::array<char, 14> value;
    value.fill('#');
    fixture.session.read_ini_value(c.path, c.key, value.data(), 12);
    EXPECT_STREQ(value.data(), c.value) << c.key;
    EXPECT_EQ(value[13], '#');
  }
}

TEST(HostSessionShowFile, PicksTheVariantForTheCaller) {
  struct Case {
    bool ans, asc, ascii;
    int result;
    const char* shown;
  };
  // An ANSI caller falls back to the .asc file, but an ASCII caller does not fall back to .ans:
  // with only News.Ans there, the result is kNotShown and an empty screen.
  const Case cases[] = {
      {true, true, false, 0, "ANSI"},       {true, true, true, 0, "ASCII"},
      {false, true, false, 0, "ASCII"},     {false, true, true, 0, "ASCII"},
      {true, false, false, 0, "ANSI"},      {true, false, true, kNotShown, ""},
      {false, false, false, kNotShown, ""},
  };
  for (const Case& c : cases) {
    SessionFixture fixture("", c.ascii);
    if (c.ans) kx::testing::write_file(fixture.file("News.Ans"), "ANSI");
    if (c.asc) kx::testing::write_file(fixture.file("News.Asc"), "ASCII");
    EXPECT_EQ(fixture.session.show_file("News"), c.result) << c.ans << c.asc << c.ascii;
    EXPECT_EQ(fixture.terminal.screen(), c.shown) << c.ans << c.asc << c.ascii;
  }
}

// The caller would see nothing: the run must not count as a success.
TEST(HostSessionShowFile, ADisplayFileThatCannotBeReadIsAFailure) {
  struct Case {
    const char* what;
    std::function<void(const SessionFixture&)> make;
    bool ascii;
    const char* reason;
  };
  // The folders and the FIFO are turned down at lookup, since they are no regular files, while the
  // last case gets as far as reading. In the second case the ANSI file is no way out, because an
  // ASCII caller skips .ans altogether. The reasons begin with the name as spelled on disk.
  const std::vector<Case> cases = {
      {"a folder",
       [](const SessionFixture& f) { std::filesystem::create_directory(f.file("News.Ans")); },
       false, "News.Ans could not be read: not a regular file"},
      {"a folder for an ASCII caller beside the ANSI file",
       [](const SessionFixture& f) {
         std::filesystem::create_directory(f.file("NEWS.ASC"));
         kx::testing::write_file(f.file("News.Ans"), "ANSI");
       },
       true, "NEWS.ASC could not be read: not a regular file"},
      {"a FIFO", [](const SessionFixture& f) { ::mkfifo(f.file("News.asc").c_str(), 0600); }, false,
       "News.asc could not be read: not a regular file"},
      {"a file whose reading fails",
       [](const SessionFixture& f) {
         // Through the link this is a regular file that opens normally, but reading at offset 0
         // fails with EIO because nothing is mapped at address 0. It thus reaches the read error
         // in show_file's last step.
         std::filesystem::create_symlink("/proc/self/mem", f.file("News.Ans"));
       },
       false, "News.Ans could not be read: Input/output error"},
  };
  for (const Case& c : cases) {
    SessionFixture fixture("", c.ascii);
    c.make(fixture);
    EXPECT_EQ(fixture.session.show_file("News"), kNotShown) << c.what;
    EXPECT_EQ(fixture.session.display_failures(), 1) << c.what;
    // Only the end is compared, since the message names the scratch folder's path before it.
    EXPECT_TRUE(fixture.session.display_error().message.ends_with(c.reason))
        << c.what << ": " << fixture.session.display_error().message;
    EXPECT_NE(kx::testing::read_file(fixture.parent.path() / "pex-host.log")
                  .find("[0] pex-host: display file " + fixture.textfiles()),
              std::string::npos)
        << c.what;
  }
  // An ANSI caller still gets the ASCII variant beside an unusable one.
  SessionFixture fixture;
  // The folder is noted as unusable first, then dropped once the regular .asc is found, so no
  // failure is counted.
  std::filesystem::create_directory(fixture.file("News.Ans"));
  kx::testing::write_file(fixture.file("News.Asc"), "ASCII");
  EXPECT_EQ(fixture.session.show_file("News"), 0);
  EXPECT_EQ(fixture.terminal.screen(), "ASCII");
  EXPECT_EQ(fixture.session.display_failures(), 0);
}

TEST(HostSessionShowFile, ShowsTheFileThroughTheDisplayConventions) {
  SessionFixture fixture("\n");
  // The form feed becomes a clear-screen sequence, the bytes 0x02 and 0x01 do not reach the
  // screen, and 0x1A ends the display, so "SAUCE" behind it stays hidden. The colour sequence and
  // the 0xC4 bytes pass unchanged.
  kx::testing::write_file(fixture.file("News.ans"),
                          "\x0C\x1B[1;37mNeu\x02\r\n\xC4\xC4\r\nWeiter \x01\r\n\x1A"
                          "SAUCE");
  EXPECT_EQ(fixture.session.show_file("News"), 0);
  EXPECT_EQ(fixture.terminal.screen(), "\x1B[2J\x1B[H\x1B[1;37mNeu\r\n\xC4\xC4\r\nWeiter \r\n");
  // The one scripted key is used up, which shows that the display waited for the caller.
  EXPECT_EQ(fixture.terminal.keys_left(), 0u);
}

TEST(HostSessionShowFile, RefusesNamesThatReachOutsideTheFolder) {
  SessionFixture fixture;
  // "../secret" would lead to this file, and "sub/inner" to the one below, if the name check let
  // them through.
  kx::testing::write_file(fixture.parent.path() / "secret.ans", "SECRET");
  std::filesystem::create_directory(fixture.file("sub"));
  kx::testing::write_file(fixture.file("sub") / "inner.ans", "INNER");
  for (const char* name :
       {"../secret", "..", "sub/inner", "sub\\inner", "", "x..y", "/etc/passwd"}) {
    EXPECT_EQ(fixture.session.show_file(name), kNotShown) << name;
    EXPECT_FALSE(is_plain_display_name(name)) << name;
  }
  EXPECT_TRUE(fixture.terminal.screen().empty());
  EXPECT_TRUE(is_plain_display_name("News"));
  // A single dot is allowed; only two in a row are refused.
  EXPECT_TRUE(is_plain_display_name("news.v2"));
}

TEST(HostSessionLog, AppendsToTheLogAndCountsLostLines) {
  SessionFixture fixture;
  fixture.session.log(0, "KX-ND : Unable to find file News.a??. Program abortet.");
  EXPECT_NE(kx::testing::read_file(fixture.parent.path() / "pex-host.log")
                .find("[0] KX-ND : Unable to find file News.a??. Program abortet.\n"),
            std::string::npos);
  EXPECT_EQ(fixture.log.lost_lines(), 0);

  ScriptedTerminal terminal;
  CallerScreen screen(terminal, true);
  // Opening /dev/full works but each write to it fails for lack of space, so the line is lost and
  // counted.
  HostLog broken("/dev/full");
  HostSession session(screen, broken, "./", false);
  session.log(0, "lost");
  EXPECT_EQ(broken.lost_lines(), 1);
  EXPECT_FALSE(broken.last_error().message.empty());
}

TEST(HostSessionExit, IgnoresEveryCallAfterExit) {
  SessionFixture fixture("J\n");
  kx::testing::write_file(fixture.file("News.Ans"), "ANSI");
  fixture.session.print("vorher");
  fixture.session.exit();
  fixture.session.print("danach");
  fixture.session.set_colour(0x07);
  fixture.session.log(0, "danach");
  std::array<unsigned char, PEX_FIND_RECORD_SIZE> record;
  // The file exists, so this miss, like the one from show_file below, can only come from the exit.
  EXPECT_EQ(fixture.session.find_first(fixture.textfiles() + "News.Ans", record.data()), kNoMatch);
  EXPECT_EQ(fixture.session.show_file("News"), kNotShown);
  EXPECT_FALSE(fixture.session.ask_yes_no(false));
  std::array<char, 4> value = {'#', '#', '#', '#'};
  fixture.session.read_ini_value(fixture.textfiles() + "x.ini", "Key", value.data(), 2);
  EXPECT_EQ(value[0], '\0');
  fixture.session.exit();

  EXPECT_TRUE(fixture.session.ended());
  // Print, colour, log, find, show, ask, INI value and the second exit make eight; the first exit
  // is not counted.
  EXPECT_EQ(fixture.session.calls_after_exit(), 8);
  EXPECT_EQ(fixture.terminal.screen(), "vorher");
  // Both 'J' and the line end are still waiting: the question returned its default without reading
  // a key.
  EXPECT_EQ(fixture.terminal.keys_left(), 2u);
  // Even the log file is not there, as the only line was sent after exit and never reached
  // HostLog.
  EXPECT_FALSE(std::filesystem::exists(fixture.parent.path() / "pex-host.log"));
}

}  // namespace
}  // namespace kx::host
