// pex-host with the real kx-nd.so as a BBS runs it at a caller's logon: the
// drop file in the node folder, the caller's line on standard input and
// output (a socket, or a pseudo-terminal in the cooked mode the packages
// leave it in), and a caller at the other end who reads the screen bytes
// and types keys.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "door/testing/door_board.h"
#include "host/testing/door_command.h"
#include "testing/caller_line.h"
#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/text_checks.h"

namespace kx::host {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using door::testing::DoorBoard;
using kx::testing::CallerSide;
using kx::testing::ChildOptions;
using kx::testing::ChildProcess;
using kx::testing::expect_in_order;
using kx::testing::PseudoTerminal;
using kx::testing::SocketPair;
using testing::door_command;
using testing::SocketDoor;
using testing::TerminalDoor;

// Erases the screen and puts the cursor home. A run with nothing new and no question sends exactly
// these bytes.
constexpr std::string_view kClear = "\x1B[2J\x1B[H";
constexpr std::string_view kTitlePause = "Weiter mit <Enter>";
constexpr std::string_view kQuestion = "Trotzdem anzeigen ? (J/N) ";
constexpr std::string_view kPagePrompt = "Abbruch mit N, Rest mit =";
// A last login after the bulletin: nothing new.
constexpr std::string_view kSeenEntry = "2024-03-02 10:00:00 Erika Mustermann\n";

// The log line of a finished run, with its line end, so that ends_with also shows that nothing was
// logged after it. The answer is "-" where no question was asked.
std::string run_line(std::string_view verdict, std::string_view answer, std::string_view end) {
  return "pex-host: door run: caller \"Erika Mustermann\", verdict " + std::string(verdict) +
         ", answer " + std::string(answer) + ", " + std::string(end) + "\n";
}

// Both runs share one board: the entry that the first run leaves in the login record is what makes
// the second find nothing new. The inner block ends the first door before the second starts.
TEST(DoorRun, NewBulletinOverASocketThenNothingNewAtTheNextCall) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann");
  {
    SocketDoor door(board, {"News"});
    ASSERT_TRUE(door.caller.wait_for(kTitlePause, 10s)) << door.caller.screen();
    EXPECT_TRUE(door.caller.stays_quiet(300ms)) << "the title screen waits for Enter";
    // Keys are never echoed back.
    door.caller.send("q");
    EXPECT_TRUE(door.caller.stays_quiet(200ms));
    // The s suffix keeps the NUL in the string; as a plain literal it would end after the CR.
    door.caller.send("\r\0"s);
    ASSERT_TRUE(door.caller.wait_for("Ende der News ", 10s)) << door.caller.screen();
    EXPECT_TRUE(door.caller.stays_quiet(300ms)) << "the bulletin's last line waits";
    door.caller.send("\r\n");
    EXPECT_EQ(door.finish(), 0) << door.host.errors();
    EXPECT_EQ(door.host.errors(), "") << "standard error is the caller's screen";
    const std::string& screen = door.caller.screen();
    EXPECT_TRUE(screen.starts_with(kClear)) << screen;
    // The screens have no q of their own here, so one that turns up could only be an echo.
    EXPECT_EQ(screen.find('q'), std::string::npos);
    // The expected text is in code page 437, where \x81 is the u with two dots.
    expect_in_order(
        screen, {"Wichtige Neuigkeiten f\x81r ", "Erika Mustermann", std::string(kTitlePause),
                 "\x1B[1;37mKX-TEST ANSI\r\n", "Zeile mit \x84 und A B\r\n", "Ende der News \r\n"});
    EXPECT_TRUE(board.log().ends_with(run_line("new", "-", "ended normally"))) << board.log();
    EXPECT_TRUE(board.logins().ends_with(" Erika Mustermann\n")) << board.logins();
  }
  SocketDoor again(board, {"News"});
  EXPECT_EQ(again.finish(), 0);
  // No key is sent in this run: it clears the screen and ends without waiting.
  EXPECT_EQ(again.caller.screen(), kClear);
  EXPECT_TRUE(board.log().ends_with(run_line("not new", "-", "ended normally"))) << board.log();
}

// With ASK, a caller who has seen the bulletin is asked instead of the run ending at once. The
// entry written beforehand is later than the bulletin, which brings the question up.
TEST(DoorRun, NothingNewAsksAndTakesJOrN) {
  struct Case {
    const char* keys;
    const char* shown;
    bool bulletin;
  };
  // One key answers, without an Enter after it. A small letter counts like a capital one, and a
  // bare Enter means no: "\r" shows "Nein" and is logged as N.
  const Case cases[] = {{"J", "Ja", true}, {"n", "Nein", false}, {"\r", "Nein", false}};
  for (const Case& c : cases) {
    DoorBoard board;
    board.write_door_sys("Erika Mustermann");
    board.write_logins(kSeenEntry);
    SocketDoor door(board, {"News", "ASK"});
    ASSERT_TRUE(door.caller.wait_for(kQuestion, 10s)) << c.keys;
    EXPECT_TRUE(door.caller.stays_quiet(200ms));
    door.caller.send(c.keys);
    if (c.bulletin) {
      ASSERT_TRUE(door.caller.wait_for("Ende der News ", 10s)) << door.caller.screen();
      door.caller.send("\r");
    }
    EXPECT_EQ(door.finish(), 0) << c.keys;
    // The word after the question comes from the door, which writes "Ja" for a typed J; the key
    // itself is not echoed.
    EXPECT_NE(door.caller.screen().find(std::string(kQuestion) + c.shown + "\r\n"),
              std::string::npos)
        << door.caller.screen();
    // KX-TEST stands in the bulletin and not in the title or the question, so it tells whether the
    // bulletin was shown.
    EXPECT_EQ(door.caller.screen().find("KX-TEST") != std::string::npos, c.bulletin) << c.keys;
    EXPECT_TRUE(board.log().ends_with(run_line("asked", c.bulletin ? "J" : "N", "ended normally")))
        << board.log();
  }
}

// The same bytes are sent at two waits. The first time they must pass the title and stop at the
// last line, the second time they must end the run.
TEST(DoorRun, EachFormOfEnterIsOneEnter) {
  for (const std::string& enter : {"\r"s, "\n"s, "\r\n"s, "\r\0"s}) {
    DoorBoard board;
    board.write_door_sys("Erika Mustermann");
    SocketDoor door(board, {"News"});
    ASSERT_TRUE(door.caller.wait_for(kTitlePause, 10s));
    door.caller.send(enter);
    ASSERT_TRUE(door.caller.wait_for("Ende der News ", 10s)) << door.caller.screen();
    // The second byte of CR LF or CR NUL is no second Enter for the last line.
    EXPECT_TRUE(door.caller.stays_quiet(300ms)) << "Enter as " << enter.size() << " byte(s)";
    // Dropping the second byte of a pair must not cost a real key: a "\n" that follows an earlier
    // lone "\n" is an Enter again.
    door.caller.send(enter);
    EXPECT_EQ(door.finish(), 0);
  }
}

// Where a caller can be waited for, and how to get there.
struct Wait {
  const char* what;
  std::vector<std::string> arguments;
  // Starts the board with a login later than the bulletin, which leads to the question; otherwise
  // the entry is older and the title comes up.
  bool seen_before;
  // Each step is a text to wait for and the keys to send then. The last step has no keys, which
  // leaves the run standing at that wait.
  std::vector<std::pair<std::string_view, std::string>> steps;
};

const Wait kWaits[] = {
    {"title pause", {"News"}, false, {{kTitlePause, ""}}},
    {"bulletin's last line", {"News"}, false, {{kTitlePause, "\r"}, {"Ende der News ", ""}}},
    {"question", {"News", "ASK"}, true, {{kQuestion, ""}}},
    {"page prompt", {"Lang"}, false, {{kTitlePause, "\r"}, {kPagePrompt, ""}}},
};

// Every wait is paired with every way to hang up, each on a fresh board, since a run changes the
// log and may change the login record.
TEST(DoorRun, HangUpAtEveryWaitEndsTheRunWithinASecondAndKeepsTheOldEntry) {
  struct HangUp {
    const char* what;
    std::function<void(SocketDoor&)> act;
    const char* logged;
  };
  const HangUp hang_ups[] = {
      {"SIGHUP", [](SocketDoor& door) { door.host.signal(SIGHUP); }, "caller hung up (SIGHUP)"},
      {"SIGTERM", [](SocketDoor& door) { door.host.signal(SIGTERM); }, "caller hung up (SIGTERM)"},
      {"line closed", [](SocketDoor& door) { door.line.close_caller_end(); },
       "caller hung up (line closed)"},
  };
  for (const Wait& wait : kWaits) {
    for (const HangUp& hang_up : hang_ups) {
      DoorBoard board;
      board.write_door_sys("Erika Mustermann");
      board.write_long_bulletin(60);
      // One entry is after the bulletin and one a month before it. Both are there so that the
      // check at the end can tell an untouched record from a renewed one.
      const std::string before =
          wait.seen_before ? std::string(kSeenEntry) : "2024-02-01 10:00:00 Erika Mustermann\n";
      board.write_logins(before);
      SocketDoor door(board, wait.arguments);
      for (const auto& [text, keys] : wait.steps) {
        ASSERT_TRUE(door.caller.wait_for(text, 10s)) << wait.what << door.caller.screen();
        door.caller.send(keys);
      }
      // Silence shows that the door has arrived at the wait and finished its output, so the time
      // taken below is that of the hang-up alone.
      EXPECT_TRUE(door.caller.stays_quiet(200ms)) << wait.what;
      const auto start = std::chrono::steady_clock::now();
      hang_up.act(door);
      // A hang-up is a proper end and exits with 0. The limit of 5 s is wider than the second
      // allowed below, so a slow exit is reported as slow and not just as missing.
      EXPECT_EQ(door.host.wait_exit(5s), 0) << wait.what << ", " << hang_up.what;
      EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << wait.what << ", " << hang_up.what;
      EXPECT_NE(board.log().find(hang_up.logged), std::string::npos)
          << wait.what << ", " << hang_up.what << ": " << board.log();
      // Whoever hangs up has not finished the bulletin, so the entry must not move on to this
      // call; a renewed date would hide the bulletin next time.
      EXPECT_EQ(board.logins(), before) << wait.what << ", " << hang_up.what;
      EXPECT_EQ(door.host.errors(), "");
    }
  }
}

// A terminal in cooked mode echoes, holds keys back until a line end and rewrites line ends. The
// test looks for traces of each during the run and for the old settings after it.
TEST(DoorRun, CookedTerminalIsRawForTheRunAndRestoredAfterIt) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann");
  TerminalDoor door(board, {"News"});
  ASSERT_TRUE(door.caller.wait_for(kTitlePause, 10s)) << door.caller.screen();
  // Neither echoed nor held back until a line end.
  door.caller.send("q");
  EXPECT_TRUE(door.caller.stays_quiet(300ms)) << door.caller.screen();
  door.caller.send("\r");
  ASSERT_TRUE(door.caller.wait_for("Ende der News ", 10s)) << door.caller.screen();
  door.caller.send("\r");
  EXPECT_EQ(door.finish(), 0) << door.host.errors();
  // With ONLCR still on, the terminal would turn the door's own "\r\n" into "\r\r\n".
  EXPECT_EQ(door.caller.screen().find("\r\r\n"), std::string::npos) << "no LF turned into CR LF";
  EXPECT_EQ(door.caller.screen().find('q'), std::string::npos);
  // Read only after the door has exited, so these are the settings it left behind: echo, input by
  // lines, CR to LF on input and LF to CR LF on output.
  const struct termios mode = door.line.door_mode();
  EXPECT_TRUE(mode.c_lflag & ECHO);
  EXPECT_TRUE(mode.c_lflag & ICANON);
  EXPECT_TRUE(mode.c_iflag & ICRNL);
  EXPECT_TRUE(mode.c_oflag & ONLCR);
  EXPECT_TRUE(board.log().ends_with(run_line("new", "-", "ended normally"))) << board.log();
}

TEST(DoorRun, HangUpOnATerminalEndsTheRunWithinASecond) {
  struct Case {
    const char* what;
    bool close_line;
  };
  for (const Case& c : {Case{"SIGHUP", false}, Case{"terminal closed", true}}) {
    DoorBoard board;
    board.write_door_sys("Erika Mustermann");
    TerminalDoor door(board, {"News"});
    ASSERT_TRUE(door.caller.wait_for(kTitlePause, 10s)) << door.caller.screen();
    const auto start = std::chrono::steady_clock::now();
    if (c.close_line) {
      // The kernel hangs up the session: SIGHUP, then EIO on the line.
      door.line.close_caller_end();
    } else {
      door.host.signal(SIGHUP);
    }
    EXPECT_EQ(door.host.wait_exit(5s), 0) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << c.what;
    // The reason in brackets is left open: when the terminal closes, the signal and the error on
    // the line come close together, and either may be noticed first.
    EXPECT_NE(board.log().find("verdict new, answer -, caller hung up"), std::string::npos)
        << c.what << ": " << board.log();
    // This board began without a login record, and a caller who hung up adds no entry to it.
    EXPECT_EQ(board.logins(), "") << c.what;
    // The settings can be asked for only while the caller's end of the terminal is open.
    if (!c.close_line) {
      EXPECT_TRUE(door.line.door_mode().c_lflag & ECHO) << "restored after a hang-up";
    }
  }
}

// Whether the door's first instruction has run: the hang-up signals held or
// caught, and its terminal no longer echoing.
bool guarded(const ChildProcess& host, const PseudoTerminal& line) {
  // If the process has already gone, no row can be read, signals stays false and the door does not
  // count as guarded.
  std::ifstream status("/proc/" + std::to_string(host.pid()) + "/status");
  // In these masks signal n is bit n - 1: SIGHUP (1), SIGINT (2) and SIGTERM (15) give 0x1, 0x2
  // and 0x4000, together 0x4003.
  const unsigned long hang_ups = 1ul << (SIGHUP - 1) | 1ul << (SIGINT - 1) | 1ul << (SIGTERM - 1);
  bool signals = false;
  for (std::string row; std::getline(status, row);) {
    // All three signals must be in the same mask. The number starts after the seven characters of
    // the row's name, and is hexadecimal.
    if (row.starts_with("SigBlk:") || row.starts_with("SigCgt:"))
      signals = signals || (std::stoul(row.substr(7), nullptr, 16) & hang_ups) == hang_ups;
  }
  return signals && !(line.door_mode().c_lflag & ECHO);
}

// What the caller does at a door's first instant: hangs up by a signal, or
// types keys (^C and ^\ among them) and then goes through the screens.
struct FirstAct {
  // 0 stands for no signal: the caller types keys instead.
  int signal;
  const char* logged;
};
constexpr FirstAct kFirstActs[] = {{SIGHUP, "caller hung up (SIGHUP)"},
                                   {SIGTERM, "caller hung up (SIGTERM)"},
                                   {SIGINT, "caller hung up (SIGINT)"},
                                   {0, "ended normally"}};

void act_first(TerminalDoor& door, const FirstAct& act) {
  if (act.signal != 0) {
    door.host.signal(act.signal);
  } else {
    // In cooked mode the kernel would make SIGINT and SIGQUIT of the last two keys and end the
    // door; on a raw terminal they are bytes like the others.
    door.caller.send("xyz\x03\x1C");
  }
}

// The rest of the run after act_first: logged and ended cleanly, nothing
// echoed, the terminal put back.
void expect_first_act_served(TerminalDoor& door, const DoorBoard& board, const FirstAct& act,
                             const std::string& what) {
  // The keys typed first must not have passed the title, so the run still has both waits ahead.
  // After a signal there is nothing left to type. A failed ASSERT here leaves this function only,
  // not the test that called it.
  if (act.signal == 0) {
    ASSERT_TRUE(door.caller.wait_for(kTitlePause, 10s)) << what << door.caller.screen();
    door.caller.send("\r");
    ASSERT_TRUE(door.caller.wait_for("Ende der News ", 10s)) << what << door.caller.screen();
    door.caller.send("\r");
  }
  EXPECT_EQ(door.finish(), 0) << what;
  EXPECT_TRUE(board.log().ends_with(run_line("new", "-", act.logged))) << what << board.log();
  EXPECT_EQ(door.caller.screen().find("xyz"), std::string::npos) << what;
  // The terminal's own echo shows a control key in this form, so it would give away a key that
  // came before echo was off.
  EXPECT_EQ(door.caller.screen().find("^C"), std::string::npos) << what;
  EXPECT_EQ(door.host.errors(), "") << what;
  EXPECT_TRUE(door.line.door_mode().c_lflag & ECHO) << what;
}

// A door is guarded before main and before any library's constructor: held
// there (by a preloaded library), it has its hang-up signals held and its
// terminal raw, and a signal or keys that come then are the caller's.
TEST(DoorRun, AHangUpOrKeysBeforeMainAreTheCallersNotTheKernels) {
  for (const FirstAct& act : kFirstActs) {
    DoorBoard board;
    board.write_door_sys("Erika Mustermann");
    // The test and the held process meet through two files beside this path: start.stalled tells
    // that the process is held, and start.go lets it run on.
    const std::string stall = (board.root().path() / "start").string();
    const std::map<std::string, std::string> environment = {
        {"LD_PRELOAD", PEX_STALL_START},
        {"KX_STALL_AT", stall},
        // The sanitizers' runtime comes after the preloaded library then.
        {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    TerminalDoor door(board, {"News"}, {}, "DOOR.SYS", environment);
    // Up to 10000 rounds of 1 ms, so at least 10 s before the test gives up.
    for (int i = 0; i < 10000 && !std::filesystem::exists(stall + ".stalled"); ++i)
      std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(std::filesystem::exists(stall + ".stalled"));
    EXPECT_TRUE(guarded(door.host, door.line)) << act.signal;
    // Has to come before the .go file is written: the signal or the keys must reach the door while
    // it is still held.
    act_first(door, act);
    kx::testing::write_file(stall + ".go", "");
    expect_first_act_served(door, board, act, std::to_string(act.signal));
  }
}

// Signals and keys at random moments of a door's first 20 ms from the first
// instruction of its own on; also where the BBS started it with the signals
// blocked.
TEST(DoorRun, SignalsAndKeysInTheFirstMillisecondsAreTheCallersNotTheKernels) {
  // Seeded anew for each run of the test, so the moments differ from run to run; the failure texts
  // name the moment that was drawn.
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 6; ++round) {
    for (const FirstAct& act : kFirstActs) {
      DoorBoard board;
      board.write_door_sys("Erika Mustermann");
      std::vector<int> blocked;
      // Every second round starts the door with the three signals blocked, as a child inherits
      // them. The signal half of guarded can then hold from the start, and the lost echo is what
      // tells.
      if (round % 2 == 1) blocked = {SIGHUP, SIGTERM, SIGINT};
      TerminalDoor door(board, {"News"}, {}, "DOOR.SYS", {}, blocked);
      // Looks again without sleeping, because a sleep here would blur the start of the random
      // delay.
      while (door.host.pid() > 0 && !guarded(door.host, door.line)) {
      }
      // From 0 to 20000 microseconds, which is the 20 ms span.
      const auto moment =
          std::chrono::microseconds(std::uniform_int_distribution<>(0, 20'000)(random));
      std::this_thread::sleep_for(moment);
      act_first(door, act);
      expect_first_act_served(door, board, act,
                              std::to_string(act.signal) + " at " + std::to_string(moment.count()) +
                                  " us" + (blocked.empty() ? "" : ", started blocked"));
    }
  }
}

// A caller on TCP behind socat's EXEC:...,pty, as a sysop tries a door out
// with a telnet client: the caller's end of the connection.
class SocatCaller {
 public:
  // socat listens on loopback and starts the door on a pseudo-terminal once the connection is
  // made. The command is a single string that socat splits at spaces, so no word of it may contain
  // one.
  SocatCaller(const std::vector<std::string>& door, const std::string& pty_options)
      : port_(free_port()),
        socat_({"socat", "TCP-LISTEN:" + std::to_string(port_) + ",bind=127.0.0.1,reuseaddr",
                "EXEC:" + joined(door) + ",pty" + pty_options}),
        fd_(connect_when_listening(port_)),
        caller_(fd_) {}
  // Runs before the members are destroyed, so the connection is closed while socat_ still exists.
  ~SocatCaller() { hang_up(); }
  CallerSide& caller() { return caller_; }
  // As the telnet client closes: both ways shut down, then closed.
  void hang_up() {
    // A second call does nothing. The destructor relies on this when a test has already hung up.
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
  }
  std::optional<int> socat_exit() { return socat_.wait_exit(5s); }

 private:
  static sockaddr_in loopback(int port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }
  // Binding to port 0 makes the kernel choose a free port; getsockname reads its number back
  // before the probe is closed.
  static int free_port() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
  }
  // socat needs a moment before it listens, so refused connections are tried again, up to 1000
  // times with 5 ms between them, which is at least 5 s.
  static int connect_when_listening(int port) {
    for (int i = 0; i < 1000; ++i) {
      // Each try takes a new socket, since the state of one whose connect failed is not defined.
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address = loopback(port);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
      ::close(fd);
      std::this_thread::sleep_for(5ms);
    }
    throw std::runtime_error("socat does not listen on port " + std::to_string(port));
  }
  static std::string joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
  }

  // The order of these members matters, as they are initialised in it: socat_ needs the port, the
  // connection needs socat_ to be running, and caller_ needs the connection.
  int port_;
  ChildProcess socat_;
  int fd_;
  CallerSide caller_;
};

// Behind socat with a telnet client, the caller closing the connection at
// any wait, or right after the last Enter, ends the door within a second:
// socat's own half second, then its SIGTERM or the closed terminal.
TEST(DoorRun, BehindSocatAClosedConnectionEndsTheDoorWithinASecond) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string_view, std::string>> steps;
  };
  // In the last case the Enter and the closing follow directly on each other, so the door may end
  // by the key or by the hang-up.
  const Case cases[] = {
      {"at the title", {{kTitlePause, ""}}},
      {"at a page", {{kTitlePause, "\r\n"}, {kPagePrompt, ""}}},
      {"after the last Enter",
       {{kTitlePause, "\r\n"}, {kPagePrompt, "=\r\n"}, {"Ende der News ", "\r\n"}}},
  };
  for (const Case& c : cases) {
    // With setsid and ctty the pseudo-terminal is the door's controlling terminal, and closing it
    // brings a SIGHUP from the kernel. Without them the door has to notice the end in another way.
    for (const char* pty_options : {"", ",setsid,ctty"}) {
      DoorBoard board;
      board.write_door_sys("Erika Mustermann");
      board.write_long_bulletin(60);
      SocatCaller line(door_command(board, "DOOR.SYS", {"Lang"}), pty_options);
      for (const auto& [text, keys] : c.steps) {
        ASSERT_TRUE(line.caller().wait_for(text, 10s)) << c.what << line.caller().screen();
        line.caller().send(keys);
      }
      const auto closed = std::chrono::steady_clock::now();
      line.hang_up();
      // The door is socat's child and not the test's, so its end is seen by the line it logs. The
      // 10 s only keep a hanging door from holding up the test; the second is checked below.
      while (board.log().find("door run:") == std::string::npos &&
             std::chrono::steady_clock::now() - closed < 10s) {
        std::this_thread::sleep_for(5ms);
      }
      EXPECT_LT(std::chrono::steady_clock::now() - closed, 1s) << c.what << pty_options;
      // How the run ended is left open, as both a normal end and a hang-up are right after the
      // last Enter.
      EXPECT_NE(board.log().find("door run:"), std::string::npos) << c.what << pty_options;
      EXPECT_NE(line.socat_exit(), std::nullopt) << c.what << pty_options;
    }
  }
}

// The bulletin has 60 rows and a page shows 23 of them: Enter leads from row 23 to row 46 and a
// second prompt, N ends the run, and = shows the rest without another prompt.
TEST(DoorRun, PagesAtTheDropFilesPageLength) {
  struct Case {
    const char* key;
    bool second_prompt;
    bool to_the_end;
  };
  const Case cases[] = {{"\r", true, false}, {"N", false, false}, {"=", false, true}};
  for (const Case& c : cases) {
    DoorBoard board;
    board.write_door_sys("Erika Mustermann", {{21, "24"}});
    board.write_long_bulletin(60);
    SocketDoor door(board, {"Lang"});
    ASSERT_TRUE(door.caller.wait_for(kTitlePause, 10s));
    door.caller.send("\r");
    ASSERT_TRUE(door.caller.wait_for(kPagePrompt, 10s)) << door.caller.screen();
    EXPECT_TRUE(door.caller.stays_quiet(200ms));
    // A page of 24 rows: 23 of the file and the prompt's.
    const std::string first_page = door.caller.screen();
    EXPECT_NE(first_page.find("Zeile 23\r\n"), std::string::npos) << first_page;
    EXPECT_EQ(first_page.find("Zeile 24"), std::string::npos) << first_page;
    // Later searches start here; from the beginning they would find the first prompt again and
    // pass at once.
    const std::size_t seen = first_page.size();
    door.caller.send(c.key);
    if (c.second_prompt) {
      ASSERT_TRUE(door.caller.wait_for(kPagePrompt, 10s, seen)) << c.key;
      const std::string rest = door.caller.screen().substr(seen);
      // The prompt erased itself, and the next 23 rows follow.
      EXPECT_TRUE(rest.starts_with("\r\x1B[KZeile 24\r\n")) << rest;
      EXPECT_NE(rest.find("Zeile 46\r\n"), std::string::npos);
      EXPECT_EQ(rest.find("Zeile 47"), std::string::npos);
      // Ends the paging for the Enter case as well: 14 rows are left after row 46, and they come
      // without a prompt.
      door.caller.send("=");
    }
    // After N there is no last line to wait at, so that case goes straight to the end of the run.
    if (c.to_the_end || c.second_prompt) {
      ASSERT_TRUE(door.caller.wait_for("Ende der News ", 10s, seen)) << door.caller.screen();
      if (c.to_the_end) {
        EXPECT_EQ(door.caller.screen().find(kPagePrompt, seen), std::string::npos);
      }
      door.caller.send("\r");
    }
    EXPECT_EQ(door.finish(), 0) << c.key;
    EXPECT_EQ(door.caller.screen().find("Zeile 60") != std::string::npos,
              c.to_the_end || c.second_prompt)
        << c.key;
    EXPECT_TRUE(board.log().ends_with(run_line("new", "-", "ended normally"))) << board.log();
  }
}

TEST(DoorRun, TelnetSocketFromDoor32SysDoublesFfAndSkipsTelnetCommands) {
  DoorBoard board;
  SocketPair telnet;
  // The first line, 2, means a telnet connection, and the second is the number of the socket, 10.
  board.write_drop_file("door32.sys",
                        "2\r\n10\r\n115200\r\nBBS\r\n3\r\nErika Mustermann\r\nEri\r\n100\r\n"
                        "60\r\n1\r\n1\r\n");
  ChildOptions options;
  // Puts the door's end of the connection at descriptor 10 in the child, the number given in the
  // drop file.
  options.inherited = {{telnet.door_end(), 10}};
  ChildProcess host(door_command(board, "door32.sys", {"News"}), options);
  // The test's own copy has to go: while it is open, the caller's end would not see the connection
  // close when the door exits.
  telnet.close_door_end();
  CallerSide caller(telnet.caller_end());
  ASSERT_TRUE(caller.wait_for(kTitlePause, 10s)) << caller.screen() << host.errors();
  // IAC WILL ECHO, IAC SB NAWS 80x24 IAC SE, then CR NUL.
  caller.send("\xFF\xFB\x01\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0\r\0"s);
  ASSERT_TRUE(caller.wait_for("Ende der News ", 10s)) << caller.screen();
  caller.send("\r\n");
  EXPECT_EQ(host.wait_exit(10s), 0);
  // Reads until the door's end is closed, so that the screen below is complete.
  caller.wait_closed(5s);
  // The single FF byte in the bulletin arrives doubled, because telnet takes a lone one for the
  // start of a command. The literal is split so that the B is not read as part of the hexadecimal
  // number.
  EXPECT_NE(caller.screen().find("Zeile mit \x84 und A\xFF\xFF"
                                 "B"),
            std::string::npos);
  EXPECT_EQ(host.output(), "") << "standard output is not the caller's line here";
}

// A client that starts a subnegotiation and never ends it: the caller's next
// key still counts.
TEST(DoorRun, AnUnterminatedSubnegotiationOnTheTelnetSocketLetsTheNextKeyCount) {
  DoorBoard board;
  SocketPair telnet;
  board.write_drop_file("door32.sys",
                        "2\r\n10\r\n115200\r\nBBS\r\n3\r\nErika Mustermann\r\nEri\r\n100\r\n"
                        "60\r\n1\r\n1\r\n");
  ChildOptions options;
  options.inherited = {{telnet.door_end(), 10}};
  ChildProcess host(door_command(board, "door32.sys", {"News"}), options);
  telnet.close_door_end();
  CallerSide caller(telnet.caller_end());
  ASSERT_TRUE(caller.wait_for(kTitlePause, 10s)) << caller.screen() << host.errors();
  // IAC SB TERMINAL-TYPE IS, and no IAC SE ever.
  caller.send("\xFF\xFA\x18\x00"s);
  // The open subnegotiation must neither count as an Enter nor end the run. The key below is sent
  // only after this pause, not directly behind the unfinished bytes.
  EXPECT_TRUE(caller.stays_quiet(800ms));
  caller.send("\r");
  ASSERT_TRUE(caller.wait_for("Ende der News ", 10s)) << caller.screen();
  caller.send("\r");
  EXPECT_EQ(host.wait_exit(10s), 0);
  EXPECT_TRUE(board.log().ends_with(run_line("new", "-", "ended normally"))) << board.log();
}

TEST(DoorRun, Utf8CallerGetsTheScreenInUtf8) {
  DoorBoard board;
  // The name is in code page 437 in the drop file, so it has to be converted on its way to the
  // screen just like the bulletin.
  board.write_door_sys("J\x81rgen");
  SocketDoor door(board, {"News"}, {"--utf8"});
  ASSERT_TRUE(door.caller.wait_for(kTitlePause, 10s));
  // Both Enters are typed ahead: the first passes the title, and the second must still be there
  // for the bulletin's last line.
  door.caller.send("\r\r");
  EXPECT_EQ(door.finish(), 0);
  // Byte 81 becomes C3 BC and 84 becomes C3 A4. The box corner and line take three bytes each, and
  // the FF between A and B becomes the no-break space C2 A0.
  expect_in_order(door.caller.screen(),
                  {" \xE2\x94\x8C\xE2\x94\x80", "f\xC3\xBCr ", "J\xC3\xBCrgen",
                   "Zeile mit \xC3\xA4 und A\xC2\xA0"
                   "B"});
}

TEST(DoorRun, AsciiCallerFromTheDropFileGetsTheAscBulletin) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann", {{20, "NG"}});
  SocketDoor door(board, {"News"});
  ASSERT_TRUE(door.caller.wait_for(kTitlePause, 10s));
  door.caller.send("\r\r");
  EXPECT_EQ(door.finish(), 0);
  EXPECT_NE(door.caller.screen().find("KX-TEST ASCII"), std::string::npos);
  // Looks for colour sequences only, so clearing the screen is not ruled out here.
  EXPECT_EQ(door.caller.screen().find("\x1B[0;"), std::string::npos);
}

TEST(DoorRun, BadDropFileOrOptionsEndTheRunWithALogLineAndNothingForTheCaller) {
  struct Case {
    const char* what;
    std::string drop_name;
    // No value means that the file is not written at all, while an empty string makes a file of no
    // bytes; the two are logged differently.
    std::optional<std::string> drop_bytes;
    std::vector<std::string> options;
    std::string logged;
  };
  std::string short_file;
  for (int i = 1; i <= 15; ++i) short_file += "x\r\n";
  const Case cases[] = {
      {"missing",
       "DOOR.SYS",
       std::nullopt,
       {},
       "drop file "
       "%NODE%DOOR.SYS (DOOR.SYS): it is missing"},
      {"empty", "DOOR.SYS", "", {}, "(DOOR.SYS): it is empty"},
      {"short",
       "DOOR.SYS",
       short_file,
       {},
       "(DOOR.SYS): has only 15 line(s); line 16 (times on) is missing"},
      {"garbled",
       "DORINFO1.DEF",
       "A\r\nB\r\nC\r\nCOM0\r\n0\r\n0\r\nERIKA\r\nM\r\nX\r\nfarbig\r\n",
       {},
       "(DORINFO): line 10 (graphics) is not a number from 0 to 99"},
      {"unknown kind", "drop.txt", "x", {}, "cannot tell the kind of drop file"},
      {"bad option", "DOOR.SYS", "x", {"--bogus"}, "pex-host: unknown option --bogus"},
  };
  for (const Case& c : cases) {
    DoorBoard board;
    if (c.drop_bytes) board.write_drop_file(c.drop_name, *c.drop_bytes);
    SocketDoor door(board, {"News"}, c.options, c.drop_name);
    // Exit status 2 is a run that never started, unlike the 0 of a caller who hung up.
    EXPECT_EQ(door.finish(), 2) << c.what;
    EXPECT_EQ(door.caller.screen(), "") << c.what;
    EXPECT_EQ(door.host.errors(), "") << c.what;
    // The node folder's path is known only once the board exists, so the table has %NODE% in its
    // place.
    std::string logged = c.logged;
    if (const auto at = logged.find("%NODE%"); at != std::string::npos) {
      logged.replace(at, 6, board.node());
    }
    EXPECT_NE(board.log().find(logged), std::string::npos) << c.what << ": " << board.log();
    EXPECT_EQ(board.log().find("GEHEIM"), std::string::npos);
  }
}

TEST(DoorRun, LastLoginFromTheDropFileWhereThePackageWritesThePreviousCall) {
  struct Case {
    const char* date;
    const char* time;
    bool news;
  };
  // The first three rows close in on the bulletin's time: a last login on 1 March 2024 at 12:00
  // still finds it new, one at 12:01 does not. An empty time leaves the date to decide, and a date
  // that is none counts as never having called.
  const Case cases[] = {{"02/29/24", "23:59", true},
                        {"03/01/24", "12:00", true},
                        {"03-01-2024", "12:01", false},
                        {"03/02/24", "", false},
                        {"Never.", "00:01", true}};
  for (const Case& c : cases) {
    DoorBoard board;
    board.write_door_sys("Erika Mustermann", {{17, c.date}, {45, c.time}});
    SocketDoor door(board, {"News"}, {"--last-login-from", "dropfile"});
    if (c.news) {
      ASSERT_TRUE(door.caller.wait_for(kTitlePause, 10s)) << c.date;
      door.caller.send("\r\r");
    }
    EXPECT_EQ(door.finish(), 0) << c.date;
    EXPECT_EQ(door.caller.screen().find("KX-TEST") != std::string::npos, c.news) << c.date;
    // With the drop file as the source, the run must not even create a login record of its own.
    EXPECT_FALSE(std::filesystem::exists(board.database())) << c.date;
  }
}

// Every door is started before the first one gets a key. As new callers they all stop at the
// title, so the 32 are alive together and then write their entries at nearly the same time.
TEST(DoorRun, ThirtyTwoCallersAtOnceLoseNoEntryOfTheRecord) {
  constexpr int kCallers = 32;
  DoorBoard board;
  board.write_logins("2024-02-01 10:00:00 Max\n");
  std::vector<std::unique_ptr<ChildProcess>> runs;
  for (int i = 0; i < kCallers; ++i) {
    const std::string node = "node" + std::to_string(i);
    std::filesystem::create_directory(board.root().path() / node);
    board.write_door_sys("Anrufer " + std::to_string(i));
    // write_door_sys writes into the board's one node folder, so each file is moved to its own
    // folder before the next caller's replaces it.
    std::filesystem::rename(board.node() + "DOOR.SYS", board.root().folder() + node + "/DOOR.SYS");
    auto command = door_command(board, "DOOR.SYS", {"News"});
    // The third word of the command is the path of the drop file; this depends on the order in
    // which door_command puts its words.
    command[2] = board.root().folder() + node + "/DOOR.SYS";
    runs.push_back(std::make_unique<ChildProcess>(command));
  }
  // Keys typed ahead on each line: both waits, then the line ends.
  for (auto& run : runs) {
    run->send("\r\r");
    run->close_input();
  }
  for (auto& run : runs) EXPECT_EQ(run->wait_exit(20s), 0) << run->errors();
  const std::string logins = board.logins();
  // The entry from before the runs must survive as well, not only those that the callers add.
  EXPECT_NE(logins.find(" Max\n"), std::string::npos);
  for (int i = 0; i < kCallers; ++i) {
    // The line end in the search matters: without it, "Anrufer 1" would also be found in "Anrufer
    // 10".
    EXPECT_NE(logins.find(" Anrufer " + std::to_string(i) + "\n"), std::string::npos) << i << ":\n"
                                                                                      << logins;
  }
}

TEST(DoorRun, TheOldLoginRecordIsTakenInAndADamagedLineCostsOnlyItself) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann");
  const std::string old_record = "2024-02-01 10:00:00 Max\nkaputt \x01\n" + std::string(kSeenEntry);
  board.write_old_logins(old_record);
  SocketDoor door(board, {"News"});
  // Ends without a key, as a run with nothing new has no wait.
  EXPECT_EQ(door.finish(), 0);
  // Erika's entry still counted: nothing new for her.
  EXPECT_EQ(door.caller.screen(), kClear);
  const std::string old_path = board.sys() + "pex-host.logins";
  expect_in_order(board.log(),
                  {"pex-host: login record " + old_path + ": line 2 is damaged and was skipped",
                   "pex-host: took 2 caller(s) from the login record " + old_path + " into " +
                       board.database() + "; the file is now " + old_path + ".imported",
                   run_line("not new", "-", "ended normally")});
  // The caller's entry comes first and only its name is compared, because this run has just
  // renewed its time; the other keeps the time from the old record.
  const std::string logins = board.logins();
  EXPECT_TRUE(logins.ends_with(" Erika Mustermann\n2024-02-01 10:00:00 Max\n")) << logins;
  EXPECT_EQ(logins.find("kaputt"), std::string::npos) << logins;
  // The old record stays as it was, under a name that says it was taken in.
  EXPECT_FALSE(std::filesystem::exists(old_path));
  // Compared whole, so the damaged line has to be in the renamed file too.
  EXPECT_EQ(kx::testing::read_file(old_path + ".imported"), old_record);
}

}  // namespace
}  // namespace kx::host
