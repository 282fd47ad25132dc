// pex-host as a sysop runs it, with the probe module and a caller on pipes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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
using kx::testing::without_cr;

// A text-file and a system folder as the probe expects them.
struct ProbeFolders {
  // The files on disk are in mixed case while the tests ask for "probe.dat", "show" and "gone", so
  // finding them depends on a search that ignores case.
  ProbeFolders() {
    std::filesystem::create_directory(root.path() / "text");
    std::filesystem::create_directory(root.path() / "sys");
    kx::testing::write_file(root.path() / "text" / "Probe.Dat", "0123456789");
    // This time is what the find line of the probe reports in packed DOS form: 12 * 2048 = 24576
    // for 12:00:00, and 44 * 512 + 3 * 32 + 1 = 22625 for March 1, 44 years after 1980.
    kx::testing::set_file_time(root.path() / "text" / "Probe.Dat",
                               kx::testing::utc_time(2024, 3, 1, 12, 0, 0));
    kx::testing::write_file(root.path() / "text" / "Show.Ans", "\x1B[1mANSI-Datei\r\n");
    // The probe is expected to print [value], so the nine characters come back cut to five.
    kx::testing::write_file(root.path() / "sys" / "probe.ini", "Key = valuelong\n");
  }
  // Given without a trailing '/'; the folders line of the probe must show one, which the host has
  // to add.
  std::string text() const { return root.folder() + "text"; }
  std::string sys() const { return root.folder() + "sys"; }
  // Where the log goes when a test gives no --log.
  std::filesystem::path log() const { return root.path() / "sys" / "pex-host.log"; }

  // The two folders come first, so extra may start with more options before it names the module
  // and the module's own words.
  std::vector<std::string> command(std::vector<std::string> extra) const {
    std::vector<std::string> words = {PEX_HOST_BINARY, "--textfiles", text(), "--system", sys()};
    words.insert(words.end(), extra.begin(), extra.end());
    return words;
  }

  ScratchFolder root;
};

TEST(PexHost, HandsTheModuleItsRecordsAndEveryService) {
  ProbeFolders folders;
  // The first newline ends the pause, J answers the question whose default is no, and the last
  // newline accepts the default of the question that starts at yes.
  const Finished run = run_to_end(
      folders.command({"--user", "Erika Mustermann", "--calls", "7", "--last-login",
                       "2024-02-01 10:00:00", PEX_PROBE_MODULE, "all", "probe.dat", "show"}),
      "\nJ\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  const std::string shown = without_cr(run.output);
  // argc is 4 for the module path and its three words. The login year prints as 124 because it
  // counts from 1900, and "name" is padded with 32 blanks to a width of 36.
  expect_in_order(
      shown,
      {std::string("args: argc=4 argv0=[") + PEX_PROBE_MODULE +
           "] rest=[all|probe.dat|show] end=null\n",
       "user: [Erika Mustermann] calls=7 login=1.2.124 10:0:0\n",
       "folders: [" + folders.text() + "/] [" + folders.sys() + "/]\n",
       "format: [x][%d][name" + std::string(32, ' ') + "][%][%-5s][%]\n",
       "\x1B[0;1;34;44mcolours: \x1B[0;34;40mblue\x1B[0;37;40mgrey\x1B[2J\x1B[Hcleared\n",
       "find: r=0 time=24576 date=22625 size=10 attr=32 name=[Probe.Dat] guard=ok\n",
       "find-missing: r=18 guard=ok\n", "ini: [value] guard=ok\n", "ini-missing: [] guard=ok\n",
       "\x1B[1mANSI-Datei\nshow: r=0\n", "show-outside: r=1\n", "pause after-pause\n", " (J/N) Ja",
       "ask-no-default: r=1\n", " (J/N) Ja", "ask-yes-default: r=1\n"});
  // The run leaves the terminal in its plain colours.
  EXPECT_TRUE(run.output.ends_with("ask-yes-default: r=1\r\n\x1B[0m")) << run.output;
  // The entry must stand on a single line behind its "[0]".
  const std::string log = kx::testing::read_file(folders.log());
  EXPECT_NE(log.find("[0] probe log entry forged\n"), std::string::npos) << log;
}

TEST(PexHost, CallerWhoGoesAwayNeverHangsTheHost) {
  ProbeFolders folders;
  // With the input at its end from the start, the pause is over at once and each question takes
  // its default: Nein, then Ja. No --user or --last-login is given either, so the caller is the
  // built-in one with an all-zero last login.
  const Finished run =
      run_to_end(folders.command({PEX_PROBE_MODULE, "all", "probe.dat", "show"}), "");
  ASSERT_EQ(run.status, 0) << run.errors;
  expect_in_order(without_cr(run.output),
                  {"user: [Max Mustermann] calls=1 login=0.0.0 0:0:0\n", "pause after-pause\n",
                   " (J/N) Nein", "ask-no-default: r=0\n", " (J/N) Ja", "ask-yes-default: r=1\n"});
}

TEST(PexHost, TabInPrintedTextWaitsForEnter) {
  ProbeFolders folders;
  // The input stays open here, unlike in the run above, where its end would release the pause
  // without a key.
  kx::testing::ChildProcess host(folders.command({PEX_PROBE_MODULE, "all", "probe.dat", "show"}));
  ASSERT_TRUE(host.wait_for_output("pause", 10s)) << host.output() << host.errors();
  // Silence for 300 ms shows that the host is really waiting; "after-pause" may come only once the
  // newline is sent.
  EXPECT_TRUE(host.stays_quiet(300ms)) << host.output();
  host.send("\n");
  EXPECT_TRUE(host.wait_for_output("after-pause", 10s));
  EXPECT_TRUE(host.wait_for_output("(J/N)", 10s));
  EXPECT_TRUE(host.stays_quiet(300ms)) << host.output();
  host.send("n");
  EXPECT_TRUE(host.wait_for_output("ask-no-default: r=0", 10s)) << host.output();
  // The second question is still open; the end of input answers it with its default, so the host
  // can finish.
  host.close_input();
  EXPECT_EQ(host.wait_exit(10s), 0);
}

TEST(PexHost, ShowsCp437InTheTerminalsCharacterSet) {
  ProbeFolders folders;
  // The name arrives as UTF-8, travels through the record as CP437 and is converted back for the
  // screen.
  const Finished utf8 =
      run_to_end(folders.command({"--user", "J\xC3\xBCrgen", PEX_PROBE_MODULE, "records"}), "",
                 kx::testing::utf8_locale());
  ASSERT_EQ(utf8.status, 0) << utf8.errors;
  EXPECT_NE(utf8.output.find("user: [J\xC3\xBCrgen]"), std::string::npos) << utf8.output;

  // Without the UTF-8 locale the CP437 byte 0x81 goes in and comes out unchanged.
  const Finished raw =
      run_to_end(folders.command({"--user", "J\x81rgen", PEX_PROBE_MODULE, "records"}), "");
  ASSERT_EQ(raw.status, 0) << raw.errors;
  EXPECT_NE(raw.output.find("user: [J\x81rgen]"), std::string::npos) << raw.output;

  // CP437 has no euro sign, so the host stops before the module starts, with status 2 and an empty
  // screen, rather than show a changed name.
  const Finished unconvertible =
      run_to_end(folders.command({"--user", "Euro \xE2\x82\xAC", PEX_PROBE_MODULE, "records"}), "",
                 kx::testing::utf8_locale());
  EXPECT_EQ(unconvertible.status, 2);
  EXPECT_EQ(unconvertible.output, "");
}

TEST(PexHost, IgnoresCallsAfterExitAndSaysSo) {
  ProbeFolders folders;
  const Finished run = run_to_end(folders.command({PEX_PROBE_MODULE, "late"}), "");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("before exit"), std::string::npos);
  EXPECT_EQ(run.output.find("after exit"), std::string::npos) << run.output;
  // The late calls are dropped but counted, and one message gives the total.
  EXPECT_NE(run.errors.find("3 time(s) after exit"), std::string::npos) << run.errors;
  // The message goes to standard error alone; this run creates no log.
  EXPECT_FALSE(std::filesystem::exists(folders.log()));
}

TEST(PexHost, ModuleResultOtherThanZeroFailsTheRun) {
  ProbeFolders folders;
  // Status 1 tells of a module that was started and failed, unlike the 2 for a host that never got
  // that far.
  const Finished refused = run_to_end(folders.command({PEX_PROBE_MODULE, "refuse"}), "");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("refused interface version 1"), std::string::npos)
      << refused.errors;
  // A refusal leaves the screen untouched, without even a colour reset.
  EXPECT_EQ(refused.output, "");
  const Finished failed = run_to_end(folders.command({PEX_PROBE_MODULE, "fail"}), "");
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.errors.find("returned 3"), std::string::npos) << failed.errors;
}

TEST(PexHost, LostLogLineFailsTheRun) {
  ProbeFolders folders;
  // --log names a folder, which cannot be opened for writing. The module's own work succeeds, so
  // the lost line alone has to turn the status to 1.
  const Finished run = run_to_end(
      folders.command({"--log", folders.sys(), PEX_PROBE_MODULE, "all", "probe.dat", "show"}), "");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("could not be written to the log"), std::string::npos) << run.errors;
}

// Today's terminals take ESC ] 52 as "set the clipboard", 0x0C as a clear
// screen, 0x01 to 0x07 as colours for this host: a name shows them as '?'.
TEST(PexHost, ControlBytesInTheCallersNameNeverReachTheTerminal) {
  ProbeFolders folders;
  // ESC gives the first '?', the bytes 0x07, 0x0C and tab give the three before Max, and 0x01 and
  // 0x7F give the two after it. The printable rest of the sequence stays as text, harmless without
  // its ESC.
  const std::string name = "\x1B]52;c;ZWNobyBoaQ==\x07\x0C\tMax\x01\x7F";
  const Finished run = run_to_end(folders.command({"--user", name, PEX_PROBE_MODULE, "records"}));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("user: [?]52;c;ZWNobyBoaQ==???Max??]"), std::string::npos)
      << run.output;
  // The whole output is searched, so this also needs the records run to print no colour sequence
  // of its own.
  for (char control : {'\x1B', '\x07', '\x0C', '\t', '\x01', '\x7F'})
    EXPECT_EQ(run.output.find(control), std::string::npos) << int(control);
}

TEST(PexHost, ALogThatIsNoRegularFileIsRefusedWithoutWaiting) {
  ProbeFolders folders;
  const std::string fifo = folders.sys() + "/pex-host.log";
  // Nobody reads this pipe, so a plain open for writing would block, and the run would hang
  // instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Finished run =
      run_to_end(folders.command({PEX_PROBE_MODULE, "all", "probe.dat", "show"}), "");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("could not be written to the log " + fifo + ": not a regular file"),
            std::string::npos)
      << run.errors;
}

// Standard output full, closed or a pipe nobody reads: the caller saw
// nothing, and standard error and the log say so.
TEST(PexHost, ACallerWhoSawNothingIsNoSuccess) {
  using Lost = kx::testing::ChildOptions::LostOutput;
  struct Case {
    Lost lost;
    const char* file;
    const char* reason;
  };
  // /dev/full can be opened but refuses each write. The broken pipe can be reported as an error
  // only because the host ignores SIGPIPE; otherwise the signal would end it before it wrote a
  // message.
  const Case cases[] = {
      {Lost::No, "/dev/full", "No space left on device"},
      {Lost::Closed, nullptr, "Bad file descriptor"},
      {Lost::BrokenPipe, nullptr, "Broken pipe"},
  };
  for (const Case& c : cases) {
    // New folders for each case, so a log line left by an earlier case cannot satisfy the check.
    ProbeFolders folders;
    kx::testing::ChildOptions options;
    options.lost_output = c.lost;
    if (c.file) options.output_file = c.file;
    const Finished run =
        run_to_end(folders.command({PEX_PROBE_MODULE, "all", "probe.dat", "show"}), "\n", options);
    const std::string message =
        std::string("pex-host: the caller's screen could not be written: ") + c.reason;
    EXPECT_EQ(run.status, 1) << c.reason;
    EXPECT_NE(run.errors.find(message + "\n"), std::string::npos) << run.errors;
    // The log carries the same sentence as standard error, behind the "[0]" that starts its
    // entries.
    EXPECT_NE(kx::testing::read_file(folders.log()).find("[0] " + message + "\n"),
              std::string::npos)
        << c.reason;
  }
}

TEST(PexHost, ADisplayFileThatCannotBeReadFailsTheRun) {
  ProbeFolders folders;
  // A folder with the right name is found but cannot be read, which keeps this case apart from a
  // file that is simply missing.
  std::filesystem::create_directory(folders.root.path() / "text" / "Gone.Ans");
  const Finished run =
      run_to_end(folders.command({PEX_PROBE_MODULE, "all", "probe.dat", "gone"}), "");
  EXPECT_EQ(run.status, 1);
  // The module learns of the failure only as r=1; the reason goes to standard error and the log.
  EXPECT_NE(run.output.find("show: r=1"), std::string::npos) << run.output;
  const std::string message = "pex-host: display file " + folders.text() +
                              "/Gone.Ans could not be read: not a regular file";
  EXPECT_NE(run.errors.find(message + "\n"), std::string::npos) << run.errors;
  EXPECT_NE(kx::testing::read_file(folders.log()).find(message), std::string::npos);
}

TEST(PexHost, RefusesToStartWithAClearMessageAndShowsTheCallerNothing) {
  ProbeFolders folders;
  // The first five fail on the command line itself: no words, an unknown option, a bad number, a
  // day that does not exist and a name too long for its field. That name is refused here, although
  // make_user_record would cut it. The rest fail on the module file or on a folder that is missing
  // or is a file.
  const std::vector<std::vector<std::string>> cases = {
      {PEX_HOST_BINARY},
      {PEX_HOST_BINARY, "--bogus", PEX_PROBE_MODULE},
      {PEX_HOST_BINARY, "--calls", "many", PEX_PROBE_MODULE},
      {PEX_HOST_BINARY, "--last-login", "2024-02-30 10:00:00", PEX_PROBE_MODULE},
      {PEX_HOST_BINARY, "--user", std::string(36, 'x'), PEX_PROBE_MODULE},
      folders.command({folders.root.folder() + "missing.so"}),
      folders.command({PEX_NO_ENTRY_MODULE}),
      folders.command({PEX_DATA_ENTRY_MODULE}),
      {PEX_HOST_BINARY, "--textfiles", folders.root.folder() + "missing", PEX_PROBE_MODULE},
      {PEX_HOST_BINARY, "--system", folders.root.folder() + "text/Probe.Dat", PEX_PROBE_MODULE},
  };
  for (const auto& command : cases) {
    const Finished run = run_to_end(command, "\n");
    const std::string shown = command.size() > 1 ? command[1] : "(no words)";
    // Status 2 means that the module never ran, so the caller's screen must be empty as well.
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(run.output, "") << shown;
    EXPECT_TRUE(run.errors.starts_with("pex-host: ")) << shown << ": " << run.errors;
  }
}

TEST(PexHost, HelpNamesEveryOption) {
  // Help that was asked for goes to standard output with status 0, while the refusals above use
  // standard error.
  const Finished run = run_to_end({PEX_HOST_BINARY, "--help"}, "");
  EXPECT_EQ(run.status, 0);
  // MODULE is the placeholder for the module's path; the others are options, searched for anywhere
  // in the text.
  for (const char* option : {"--textfiles", "--system", "--user", "--calls", "--last-login",
                             "--log", "--ascii", "MODULE"}) {
    EXPECT_NE(run.output.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace kx::host
