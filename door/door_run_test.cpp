// A door run in this process on a scripted line, whose clock lets the
// caller's idle minutes and time left pass at once.
#include "door/door_run.h"

#include <gtest/gtest.h>

#include <csignal>

#include "door/testing/door_board.h"
#include "door/testing/scripted_line.h"

namespace kx::door {
namespace {

using namespace std::chrono_literals;
using testing::DoorBoard;
using testing::ScriptedLine;

constexpr std::string_view kOldEntry = "2024-02-01 10:00:00 Erika Mustermann\n";

// Prepares and serves the call for the board's DOOR.SYS on line.
int serve(const DoorBoard& board, ScriptedLine& line,
          const std::vector<std::string>& options = {}) {
  std::vector<std::string> words = board.command("DOOR.SYS", {"News"}, options);
  std::vector<const char*> pointers;
  for (std::size_t i = 1; i < words.size(); ++i) pointers.push_back(words[i].c_str());
  auto parsed = host::parse_host_options(pointers);
  EXPECT_TRUE(parsed) << parsed.error();
  host::HostLog log(parsed.value().effective_log_path());
  auto call = prepare_door_call(parsed.value(), std::time(nullptr), log);
  EXPECT_TRUE(call) << call.error();
  if (!call) return -1;
  DoorTerminal terminal(line, line, door_line_settings(call.value(), line, false, nullptr));
  return serve_door_call(call.value(), terminal, log);
}

TEST(DoorRunOnItsClock, IdleCallerIsLetGoAtEveryWaitAndKeepsTheOldEntry) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string first_keys;
    std::chrono::minutes idle;
  };
  const Case cases[] = {
      {"at the title pause", {}, "", 5min},
      {"at the bulletin's last line", {}, "\r", 5min},
      {"after --idle 2", {"--idle", "2"}, "", 2min},
  };
  for (const Case& c : cases) {
    DoorBoard board;
    board.write_door_sys("Erika Mustermann");
    board.write_logins(kOldEntry);
    ScriptedLine line;
    if (!c.first_keys.empty()) line.arrive(1s, c.first_keys);
    EXPECT_EQ(serve(board, line, c.options), 0) << c.what;
    EXPECT_NE(line.sent().find("Weiter mit <Enter>"), std::string::npos) << c.what;
    EXPECT_GE(line.elapsed(), c.idle) << c.what;
    EXPECT_LT(line.elapsed(), c.idle + 2s) << c.what;
    EXPECT_NE(board.log().find("verdict new, answer -, caller idle for " +
                               std::to_string(c.idle.count()) + " minute(s)"),
              std::string::npos)
        << c.what << ": " << board.log();
    EXPECT_EQ(board.logins(), kOldEntry) << c.what;
  }
}

TEST(DoorRunOnItsClock, TheDropFilesTimeLeftEndsAWait) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann", {{19, "2"}});
  ScriptedLine line;
  EXPECT_EQ(serve(board, line), 0);
  EXPECT_GE(line.elapsed(), 2min);
  EXPECT_LT(line.elapsed(), 2min + 1s);
  EXPECT_NE(board.log().find("caller's time was up"), std::string::npos) << board.log();
  EXPECT_EQ(board.logins(), "");
}

TEST(DoorRunOnItsClock, AFailedWriteEndsTheRunWithoutAWait) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann");
  ScriptedLine line;
  line.fail_writes(EPIPE);
  EXPECT_EQ(serve(board, line), 0);
  EXPECT_EQ(line.elapsed(), 0ms);
  EXPECT_NE(board.log().find("verdict new, answer -, line failed on write (Broken pipe)"),
            std::string::npos)
      << board.log();
  EXPECT_EQ(board.logins(), "");
}

TEST(DoorRunOnItsClock, ARecordThatCannotBeWrittenIsLoggedAndFailsTheRun) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann");
  ScriptedLine line;
  line.arrive(1s, "\r\r");
  // A folder in the record's place.
  EXPECT_EQ(serve(board, line, {"--logins", board.sys()}), 1);
  EXPECT_NE(board.log().find("ended normally"), std::string::npos) << board.log();
  EXPECT_NE(board.log().find("is no regular file"), std::string::npos) << board.log();
}

}  // namespace
}  // namespace kx::door
