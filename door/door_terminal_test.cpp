#include "door/door_terminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "door/testing/scripted_line.h"

namespace kx::door {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using screen::Cp437ToUtf8;
using testing::ScriptedLine;

// A door terminal over a scripted line, with its settings.
struct Door {
  explicit Door(DoorLineSettings settings = {}) : terminal(line, line, settings) {}
  std::string keys() {
    std::string got;
    while (auto key = terminal.read_key()) got += *key;
    return got;
  }
  ScriptedLine line;
  DoorTerminal terminal;
};

TEST(DoorTerminalOutput, LinesEndInCrLfAndNoRawFfReachesTheLine) {
  auto table = Cp437ToUtf8::create();
  ASSERT_TRUE(table);
  struct Case {
    const char* what;
    bool telnet;
    bool utf8;
    std::string text;
    std::string sent;
  };
  const Case cases[] = {
      {"CP437 unchanged", false, false, "f\x81r \xC4\xC4\x1B[1m", "f\x81r \xC4\xC4\x1B[1m"},
      {"bare LF gets its CR", false, false, "a\nb\r\nc\rd", "a\r\nb\r\nc\rd"},
      {"0xFF on standard I/O", false, false,
       "a\xFF"
       "b",
       "a b"},
      {"0xFF on telnet", true, false,
       "a\xFF"
       "b",
       "a\xFF\xFF"
       "b"},
      {"UTF-8 caller", false, true, "f\x81r\xFF\n", "f\xC3\xBCr\xC2\xA0\r\n"},
  };
  for (const Case& c : cases) {
    DoorLineSettings settings;
    settings.telnet = c.telnet;
    settings.utf8 = c.utf8 ? &table.value() : nullptr;
    Door door(settings);
    door.terminal.write(c.text);
    EXPECT_EQ(door.line.sent(), c.sent) << c.what;
  }
  // A CR at the end of one write and the LF at the start of the next.
  Door split;
  split.terminal.write("a\r");
  split.terminal.write("\nb");
  EXPECT_EQ(split.line.sent(), "a\r\nb");
}

TEST(DoorTerminalInput, EveryFormOfEnterIsOneKey) {
  struct Case {
    std::string bytes;
    std::string keys;
  };
  const Case cases[] = {
      {"a\rb", "a\nb"},
      {"a\nb", "a\nb"},
      {"a\r\nb", "a\nb"},
      {"a\r\x00"s
       "b",
       "a\nb"},
      {"\r\r\n\n", "\n\n\n"},
      {"\x00x"s, "x"},
  };
  for (const Case& c : cases) {
    Door door;
    door.line.arrive(0ms, c.bytes);
    door.line.close_at(0ms);
    EXPECT_EQ(door.keys(), c.keys);
  }
  // CR and its LF in two reads, as a slow line delivers them.
  Door slow;
  slow.line.arrive(0ms, "J\r");
  slow.line.arrive(100ms, "\nN");
  slow.line.close_at(200ms);
  EXPECT_EQ(slow.keys(), "J\nN");
}

TEST(DoorTerminalInput, TelnetCommandsAreSkippedOnATelnetLineOnly) {
  const std::string bytes =
      // IAC WILL ECHO, IAC SB TERMINAL-TYPE IS xterm IAC SE, IAC NOP, a data
      // byte 0xFF, CR NUL.
      "\xFF\xFB\x01"
      "a"
      "\xFF\xFA\x18\x00xterm\xFF\xF0"
      "b\xFF\xF1"
      "\xFF\xFF"
      "\r\x00"s;
  DoorLineSettings telnet;
  telnet.telnet = true;
  Door door(telnet);
  door.line.arrive(0ms, bytes);
  door.line.close_at(0ms);
  EXPECT_EQ(door.keys(), "ab\xFF\n");

  Door plain;
  plain.line.arrive(0ms,
                    "\xFF\xFB\x01"
                    "a");
  plain.line.close_at(0ms);
  EXPECT_EQ(plain.keys(),
            "\xFF\xFB\x01"
            "a");
}

// A subnegotiation without its IAC SE ends when the line stays quiet inside
// it or after 512 bytes, so that it cannot swallow every later key; one cut
// into two reads is still skipped whole.
TEST(DoorTerminalInput, AnUnfinishedSubnegotiationSwallowsNoLaterKey) {
  DoorLineSettings telnet;
  telnet.telnet = true;
  Door unfinished(telnet);
  unfinished.line.arrive(0ms, "a\xFF\xFA\x18\x01");
  unfinished.line.arrive(2s, "J");
  unfinished.line.close_at(3s);
  EXPECT_EQ(unfinished.keys(), "aJ");

  Door cut(telnet);
  cut.line.arrive(0ms, "\xFF\xFA\x1F\x00\x50"s);
  cut.line.arrive(100ms, "\x00\x18\xFF\xF0N"s);
  cut.line.close_at(200ms);
  EXPECT_EQ(cut.keys(), "N");

  Door flood(telnet);
  flood.line.arrive(0ms, "\xFF\xFA" + std::string(512, 'x') + "yz");
  flood.line.close_at(0ms);
  EXPECT_EQ(flood.keys(), "yz");
}

TEST(DoorTerminalEnd, EachWayTheCallerGoesEndsEveryWaitForGood) {
  struct Case {
    const char* what;
    void (*script)(ScriptedLine&);
    LineEnd end;
    std::string text;
  };
  const Case cases[] = {
      {"line closed", [](ScriptedLine& l) { l.close_at(2s); }, LineEnd::Closed,
       "caller hung up (line closed)"},
      {"SIGHUP", [](ScriptedLine& l) { l.signal_at(2s, SIGHUP); }, LineEnd::Signal,
       "caller hung up (SIGHUP)"},
      {"SIGTERM", [](ScriptedLine& l) { l.signal_at(2s, SIGTERM); }, LineEnd::Signal,
       "caller hung up (SIGTERM)"},
      {"EIO", [](ScriptedLine& l) { l.fail_read_at(2s, EIO); }, LineEnd::ReadFailed,
       "caller hung up (read: Input/output error)"},
      {"ECONNRESET", [](ScriptedLine& l) { l.fail_read_at(2s, ECONNRESET); }, LineEnd::ReadFailed,
       "caller hung up (read: Connection reset by peer)"},
  };
  for (const Case& c : cases) {
    Door door;
    c.script(door.line);
    EXPECT_EQ(door.terminal.read_key(), std::nullopt) << c.what;
    EXPECT_EQ(door.line.elapsed(), 2s) << c.what;
    EXPECT_EQ(door.terminal.end(), c.end) << c.what;
    EXPECT_EQ(door.terminal.end_text(), c.text) << c.what;
    EXPECT_TRUE(door.terminal.caller_gone()) << c.what;
    // Gone stays gone: no more waits, nothing more sent.
    EXPECT_EQ(door.terminal.read_key(), std::nullopt) << c.what;
    door.terminal.write("unseen");
    EXPECT_EQ(door.line.sent(), "") << c.what;
    EXPECT_EQ(door.line.elapsed(), 2s) << c.what;
  }
}

TEST(DoorTerminalEnd, AFailedWriteEndsTheLine) {
  for (int error : {EPIPE, EIO, ECONNRESET}) {
    Door door;
    door.line.fail_writes(error);
    door.terminal.write("Hallo");
    EXPECT_EQ(door.terminal.end(), LineEnd::WriteFailed);
    EXPECT_EQ(door.terminal.read_key(), std::nullopt);
    EXPECT_EQ(door.line.elapsed(), 0ms);
  }
  Door door;
  door.line.fail_writes(EPIPE);
  door.terminal.write("x");
  EXPECT_EQ(door.terminal.end_text(), "line failed on write (Broken pipe)");
}

TEST(DoorTerminalEnd, IdleCallerAndTimeUpEndAWaitOnTheLinesClock) {
  DoorLineSettings settings;
  settings.idle = std::chrono::minutes(5);
  Door idle(settings);
  // A key after four minutes starts the next wait afresh.
  idle.line.arrive(4min, "x");
  EXPECT_EQ(idle.terminal.read_key(), 'x');
  EXPECT_EQ(idle.terminal.read_key(), std::nullopt);
  EXPECT_EQ(idle.terminal.end(), LineEnd::Idle);
  EXPECT_EQ(idle.terminal.end_text(), "caller idle for 5 minute(s)");
  EXPECT_GE(idle.line.elapsed(), 9min);
  EXPECT_LT(idle.line.elapsed(), 9min + 1s);

  settings.time_up = LineClock::time_point(2min);
  Door time_up(settings);
  time_up.line.arrive(3min, "x");
  EXPECT_EQ(time_up.terminal.read_key(), std::nullopt);
  EXPECT_EQ(time_up.terminal.end(), LineEnd::TimeUp);
  EXPECT_LT(time_up.line.elapsed(), 2min + 1s);
}

// At the end the line gets the time it needs for the last output, up to the
// bound, but only while the caller is there: a hang-up meanwhile ends the
// wait at once, and a line that is gone gets none.
TEST(DoorTerminalEnd, TheLastOutputIsWaitedForOnlyWhileTheCallerIsThere) {
  struct Case {
    const char* what;
    std::chrono::milliseconds queued, signal_at;
    bool closed_before;
    std::chrono::milliseconds waited;
    LineEnd end;
  };
  const Case cases[] = {
      {"taken in 300 ms", 300ms, 1h, false, 300ms, LineEnd::Open},
      {"never taken", 1h, 1h, false, 1500ms, LineEnd::Open},
      {"SIGTERM while waiting", 1h, 200ms, false, 200ms, LineEnd::Signal},
      {"caller gone before", 1h, 1h, true, 0ms, LineEnd::Closed},
  };
  for (const Case& c : cases) {
    Door door;
    door.line.queue_output_until(c.queued);
    if (c.signal_at < 1h) door.line.signal_at(c.signal_at, SIGTERM);
    if (c.closed_before) {
      door.line.close_at(0ms);
      EXPECT_EQ(door.terminal.read_key(), std::nullopt);
    }
    door.terminal.write("Ende");
    door.terminal.finish(1500ms);
    EXPECT_EQ(door.line.elapsed(), c.waited) << c.what;
    EXPECT_EQ(door.terminal.end(), c.end) << c.what;
  }
}

}  // namespace
}  // namespace kx::door
