// A door run in this process on a scripted line, whose clock lets the
// caller's idle minutes and time left pass at once.
#include "door/door_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>

#include "door/testing/door_board.h"
#include "door/testing/scripted_line.h"
#include "testing/files.h"

namespace kx::door {
namespace {

using namespace std::chrono_literals;
using testing::DoorBoard;
using testing::ScriptedLine;

// The login record as the board stores it; a run that does not reach its end must leave this text
// unchanged byte for byte.
constexpr std::string_view kOldEntry = "2024-02-01 10:00:00 Erika Mustermann\n";

// The board's door for DOOR.SYS with kx-nd.so News, as the sysop sets it up.
DoorSettings door_on(const DoorBoard& board) {
  DoorSettings settings;
  settings.run.textfile_dir = board.text();
  settings.run.system_dir = board.sys();
  settings.run.log_path = board.sys() + "pex-host.log";
  settings.run.module = KX_ND_MODULE;
  settings.run.module_arguments = {"News"};
  settings.drop_file = board.node() + "DOOR.SYS";
  settings.state = board.state();
  return settings;
}

// Prepares and serves the call for settings on line.
int serve(const DoorSettings& settings, ScriptedLine& line) {
  // The log comes first because preparing the call already writes to it, and the same object then
  // goes on to the serving step.
  host::HostLog log(settings.run.log_path);
  auto call = prepare_door_call(settings, std::time(nullptr), {}, log);
  EXPECT_TRUE(call) << call.error();
  // EXPECT_TRUE records a failure but does not stop the function, so without this return the code
  // would go on to use a call that is not there. -1 is neither 0 nor 1, the statuses the tests
  // expect.
  if (!call) return -1;
  // The scripted line is also the clock: a wait on it moves the time that the idle and time-left
  // deadlines are measured against.
  DoorTerminal terminal(line, line, door_line_settings(call.value(), line, false, nullptr));
  return serve_door_call(call.value(), door_run_settings(call.value(), 0), terminal, log);
}

TEST(DoorRunOnItsClock, IdleCallerIsLetGoAtEveryWaitAndKeepsTheOldEntry) {
  struct Case {
    const char* what;
    std::optional<int> idle_option;
    std::string first_keys;
    std::chrono::minutes idle;
  };
  // With no key the run stops at its first pause; one Enter takes it to the last pause, so both
  // waits are shown to end the same way.
  const Case cases[] = {
      {"at the title pause", {}, "", 5min},
      {"at the bulletin's last line", {}, "\r", 5min},
      {"after --idle 2", 2, "", 2min},
  };
  for (const Case& c : cases) {
    DoorBoard board;
    board.write_door_sys("Erika Mustermann");
    board.write_logins(kOldEntry);
    ScriptedLine line;
    if (!c.first_keys.empty()) line.arrive(1s, c.first_keys);
    DoorSettings settings = door_on(board);
    if (c.idle_option) settings.idle_minutes = *c.idle_option;
    EXPECT_EQ(serve(settings, line), 0) << c.what;
    EXPECT_NE(line.sent().find("Weiter mit <Enter>"), std::string::npos) << c.what;
    EXPECT_GE(line.elapsed(), c.idle) << c.what;
    // Two seconds cover the key that arrives after one second and starts the idle time afresh: 1 s
    // + 5 min + 1 ms of rounding is still below 5 min 2 s.
    EXPECT_LT(line.elapsed(), c.idle + 2s) << c.what;
    EXPECT_NE(board.log().find("verdict new, answer -, caller idle for " +
                               std::to_string(c.idle.count()) + " minute(s)"),
              std::string::npos)
        << c.what << ": " << board.log();
    // The record moves on only for a caller who stayed to the end, so the old time must still be
    // there.
    EXPECT_EQ(board.logins(), kOldEntry) << c.what;
  }
}

TEST(DoorRunOnItsClock, TheDropFilesTimeLeftEndsAWait) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann", {{19, "2"}});
  ScriptedLine line;
  EXPECT_EQ(serve(door_on(board), line), 0);
  EXPECT_GE(line.elapsed(), 2min);
  EXPECT_LT(line.elapsed(), 2min + 1s);
  EXPECT_NE(board.log().find("caller's time was up"), std::string::npos) << board.log();
  // No record existed before the run, and a run cut short must not create one.
  EXPECT_EQ(board.logins(), "");
}

TEST(DoorRunOnItsClock, AFailedWriteEndsTheRunWithoutAWait) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann");
  ScriptedLine line;
  line.fail_writes(EPIPE);
  EXPECT_EQ(serve(door_on(board), line), 0);
  // The failed write closes the line for good, so the pause that follows returns without waiting
  // and the scripted clock never moves.
  EXPECT_EQ(line.elapsed(), 0ms);
  EXPECT_NE(board.log().find("verdict new, answer -, line failed on write (Broken pipe)"),
            std::string::npos)
      << board.log();
  EXPECT_EQ(board.logins(), "");
}

TEST(DoorRunOnItsClock, AStateThatCannotBeUsedShowsTheNewsAndFailsTheRun) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann");
  ScriptedLine line;
  // Two Enters pass the title pause and the bulletin's last line, which lets the run end normally
  // and makes it try to store the login.
  line.arrive(1s, "\r\r");
  // A folder in the database's place.
  DoorSettings settings = door_on(board);
  settings.state.database = board.sys();
  // The caller is served in full, yet the status is 1 because the new last login could not be
  // stored.
  EXPECT_EQ(serve(settings, line), 1);
  EXPECT_NE(line.sent().find("Weiter mit <Enter>"), std::string::npos);
  const std::string log = board.log();
  EXPECT_NE(log.find("pex-host: database " + board.sys() +
                     " is a folder; the news is shown as to a new caller, and nothing is stored"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("verdict new, answer -, ended normally"), std::string::npos) << log;
  // The log names the problem twice: once when the call is prepared and the state is found
  // unusable, and again here when storing fails after the run.
  EXPECT_NE(log.find("pex-host: the last login of caller \"Erika Mustermann\" was not stored: "
                     "database " +
                     board.sys() + " is a folder"),
            std::string::npos)
      << log;
}

TEST(DoorRunOnItsClock, ALineTheLogLostBeforeTheCallFailsTheRun) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann");
  board.write_old_logins("damaged\n");
  // The log's folder appears only once the call is prepared: the lines on
  // the damaged old record are lost, every later one kept.
  DoorSettings settings = door_on(board);
  const std::string folder = board.sys() + "logs/";
  settings.run.log_path = folder + "pex-host.log";
  // The steps of serve() are written out here because the folder has to be created between
  // preparing the call and serving it.
  host::HostLog log(settings.run.log_path);
  auto call = prepare_door_call(settings, std::time(nullptr), {}, log);
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(log.lost_lines(), 2);
  std::filesystem::create_directory(folder);
  ScriptedLine line;
  line.arrive(1s, "\r\r");
  DoorTerminal terminal(line, line, door_line_settings(call.value(), line, false, nullptr));
  // The run itself ends normally; the status is 1 for the lines lost earlier, which the log object
  // still counts, so serving must get the same log as preparing.
  EXPECT_EQ(serve_door_call(call.value(), door_run_settings(call.value(), 0), terminal, log), 1);
  const std::string logged = kx::testing::read_file(settings.run.log_path);
  EXPECT_NE(logged.find("ended normally"), std::string::npos) << logged;
}

}  // namespace
}  // namespace kx::door
