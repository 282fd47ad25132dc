// The callers' state as doors on several nodes of a board share it, through
// the real pex-host and kx-nd.so: calls that overlap, a hang-up while
// another node writes, doors killed at any moment, and a database that is
// no database.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "door/testing/door_board.h"
#include "host/testing/door_command.h"
#include "state/testing/raw_database.h"
#include "testing/caller_line.h"
#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/text_checks.h"

namespace kx::host {
namespace {

using namespace std::chrono_literals;
using door::testing::DoorBoard;
using kx::testing::ChildProcess;
using kx::testing::expect_in_order;
using kx::testing::file_names_in;
using state::testing::integrity_of;
using state::testing::RawDatabase;
using testing::door_command;
using testing::SocketDoor;

constexpr std::string_view kTitlePause = "Weiter mit <Enter>";
constexpr std::string_view kLastLine = "Ende der News ";
// A last login after the bulletin: nothing new.
constexpr std::string_view kSeenEntry = "2024-03-02 10:00:00 Erika Mustermann\n";

// Takes the caller to the bulletin's last line, which waits for Enter.
void reach_the_last_line(SocketDoor& door) {
  ASSERT_TRUE(door.caller.wait_for(kTitlePause, 10s)) << door.caller.screen();
  door.caller.send("\r");
  ASSERT_TRUE(door.caller.wait_for(kLastLine, 10s)) << door.caller.screen();
}

// Takes the caller through the title pause and the bulletin's last line.
void read_the_news(SocketDoor& door) {
  reach_the_last_line(door);
  door.caller.send("\r");
}

TEST(DoorState, OfTwoCallsOfOneCallerTheLaterStartStays) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann");
  // The first call waits at the title pause while the caller calls again
  // on another node, a second later, and reads the news there.
  SocketDoor first(board, {"News"});
  ASSERT_TRUE(first.caller.wait_for(kTitlePause, 10s)) << first.caller.screen();
  std::this_thread::sleep_for(1100ms);
  {
    SocketDoor second(board, {"News"});
    read_the_news(second);
    EXPECT_EQ(second.finish(), 0);
  }
  const std::string after_second = board.logins();
  ASSERT_NE(after_second, "");
  // The first call ends last, but started earlier: it leaves the entry.
  first.caller.send("\r");
  ASSERT_TRUE(first.caller.wait_for(kLastLine, 10s));
  first.caller.send("\r");
  EXPECT_EQ(first.finish(), 0);
  EXPECT_EQ(board.logins(), after_second);
  const std::string log = board.log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

TEST(DoorState, AHangUpWhileAnotherNodeWritesEndsTheCallWithinASecondAndLosesNothing) {
  DoorBoard board;
  board.write_door_sys("Erika Mustermann");
  board.write_logins("2024-02-01 10:00:00 Erika Mustermann\n");
  SocketDoor door(board, {"News"});
  reach_the_last_line(door);
  // Meanwhile another node has begun a write and keeps the database
  // locked: at the last Enter the door waits to store the new last login.
  RawDatabase other(board.database());
  ASSERT_EQ(other.run("BEGIN IMMEDIATE; INSERT INTO callers VALUES ('Max', '2024-05-01 00:00:00')"),
            "");
  door.caller.send("\r");
  std::this_thread::sleep_for(300ms);
  const auto start = std::chrono::steady_clock::now();
  door.host.signal(SIGHUP);
  EXPECT_EQ(door.host.wait_exit(5s), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(other.run("COMMIT"), "");
  expect_in_order(board.log(),
                  {"door run: caller \"Erika Mustermann\", verdict new, answer -, ended normally",
                   "pex-host: caller \"Erika Mustermann\" hung up before the new last login was "
                   "stored; the old one stays"});
  EXPECT_EQ(board.logins(),
            "2024-02-01 10:00:00 Erika Mustermann\n"
            "2024-05-01 00:00:00 Max\n");
  EXPECT_EQ(door.host.errors(), "");
}

TEST(DoorState, KilledAtAnyMomentTheDoorLeavesASoundDatabaseAndNoStrayFile) {
  DoorBoard board;
  board.write_logins("2024-02-01 10:00:00 Max\n");
  // A call whose keys were typed ahead runs to its end unless it is killed.
  auto call = [&board](const std::string& name) {
    board.write_door_sys(name);
    auto door = std::make_unique<ChildProcess>(door_command(board, "DOOR.SYS", {"News"}));
    door->send("\r\r");
    door->close_input();
    return door;
  };
  // Moments up to a bit past the end of a call as long as one takes now.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(call("Erster")->wait_exit(10s), 0);
  const auto call_time = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  std::mt19937 random(24);
  std::uniform_int_distribution<long> moment_us(0, call_time.count() * 3 / 2);
  int killed = 0;
  for (int i = 0; i < 40; ++i) {
    auto door = call("Anrufer " + std::to_string(i));
    std::this_thread::sleep_for(std::chrono::microseconds(moment_us(random)));
    door->signal(SIGKILL);
    if (!door->wait_exit(10s)) ++killed;
  }
  EXPECT_GT(killed, 0);
  EXPECT_EQ(integrity_of(board.database()), "ok");
  EXPECT_NE(board.logins().find(" Max\n"), std::string::npos);

  board.write_door_sys("Erika Mustermann");
  SocketDoor door(board, {"News"});
  read_the_news(door);
  EXPECT_EQ(door.finish(), 0);
  EXPECT_NE(board.logins().find(" Erika Mustermann\n"), std::string::npos);
  EXPECT_EQ(file_names_in(board.sys()), (std::vector<std::string>{"pex-host.db", "pex-host.log"}));
}

// The size and a digest of each file in a folder, to see that nothing was
// touched.
std::map<std::string, std::size_t> digests_in(const std::filesystem::path& folder) {
  std::map<std::string, std::size_t> digests;
  for (const std::string& name : file_names_in(folder)) {
    if (name == "pex-host.log") continue;
    const auto path = folder / name;
    digests[name] = std::filesystem::is_regular_file(path)
                        ? std::hash<std::string>()(kx::testing::read_file(path))
                        : 0;
  }
  return digests;
}

TEST(DoorState, ADatabaseThatIsNoneIsLoggedAndLeftAsItWasAndTheNewsIsShown) {
  struct Case {
    const char* what;
    std::function<void(const DoorBoard&)> make;
    std::string wrong;
  };
  const Case cases[] = {
      {"a text file",
       [](const DoorBoard& board) {
         kx::testing::write_file(board.database(), std::string(kSeenEntry));
       },
       ": file is not a database"},
      {"a damaged database",
       [](const DoorBoard& board) {
         board.write_logins(kSeenEntry);
         std::fstream file(board.database(), std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(4096);
         const std::string garbage(3 * 4096, '\xA5');
         file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
       },
       ": database disk image is malformed"},
      {"a folder",
       [](const DoorBoard& board) { std::filesystem::create_directory(board.database()); },
       " is a folder"},
      {"a FIFO",
       [](const DoorBoard& board) { ASSERT_EQ(mkfifo(board.database().c_str(), 0600), 0); },
       " is no regular file"},
  };
  for (const Case& c : cases) {
    DoorBoard board;
    board.write_door_sys("Erika Mustermann");
    c.make(board);
    const auto before = digests_in(board.sys());
    SocketDoor door(board, {"News"});
    read_the_news(door);
    EXPECT_EQ(door.finish(), 1) << c.what;
    const std::string wrong = "database " + board.database() + c.wrong;
    expect_in_order(
        board.log(),
        {"pex-host: " + wrong + "; the news is shown as to a new caller, and nothing is stored",
         "verdict new, answer -, ended normally",
         "pex-host: the last login of caller \"Erika Mustermann\" was not stored: " + wrong});
    EXPECT_EQ(digests_in(board.sys()), before) << c.what;
    EXPECT_EQ(door.host.errors(), "") << c.what;
  }
}

TEST(DoorState, AReadOnlyDatabaseIsLoggedAndTheNewsIsShown) {
  kx::testing::SmallDisk disk(1024);
  if (disk.path().empty()) GTEST_SKIP() << "no tmpfs could be mounted";
  DoorBoard board;
  board.write_door_sys("Erika Mustermann");
  const std::string logins = disk.path().string() + "/pex-host.logins";
  const std::string database = disk.path().string() + "/pex-host.db";
  {
    SocketDoor seen(board, {"News"}, {"--logins", logins});
    read_the_news(seen);
    ASSERT_EQ(seen.finish(), 0);
  }
  ASSERT_EQ(mount(nullptr, disk.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  SocketDoor door(board, {"News"}, {"--logins", logins});
  read_the_news(door);
  EXPECT_EQ(door.finish(), 1);
  EXPECT_NE(board.log().find("pex-host: database " + database +
                             " is read-only; the news is shown as to a new caller"),
            std::string::npos)
      << board.log();
}

// pex-host with one of the sysop's commands on the board's state.
kx::testing::Finished sysop(const DoorBoard& board, const std::vector<std::string>& command) {
  std::vector<std::string> words = {PEX_HOST_BINARY, "--system", board.sys()};
  words.insert(words.end(), command.begin(), command.end());
  return kx::testing::run_to_end(words);
}

TEST(StateCommands, TheSysopListsTheCallersAndForgetsOneWhoThenSeesTheNewsAgain) {
  DoorBoard board;
  {
    const auto nothing = sysop(board, {"--callers"});
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.output, "");
    EXPECT_EQ(nothing.errors,
              "pex-host: no caller has been recorded yet: there is no " + board.database() + "\n");
    EXPECT_TRUE(file_names_in(board.sys()).empty()) << "a command creates no state";
  }
  board.write_door_sys("Erika Mustermann");
  board.write_logins(std::string(kSeenEntry) + "2024-02-01 10:00:00 J\x81rgen\n");
  // An entry made in the sqlite3 shell may hold anything.
  RawDatabase(board.database())
      .run(
          "INSERT INTO callers VALUES ('Neu' || char(27) || '[2J' || char(150) || 'x' || "
          "cast(x'ff' AS TEXT), '2024-01-01 00:00:00')");
  const auto listed = sysop(board, {"--callers"});
  EXPECT_EQ(listed.status, 0) << listed.errors;
  EXPECT_EQ(listed.output,
            "2024-03-02 10:00:00 Erika Mustermann\n"
            "2024-02-01 10:00:00 J\xC3\xBCrgen\n"
            "2024-01-01 00:00:00 Neu?[2J?x?\n");
  EXPECT_EQ(listed.errors, "");
  {
    SocketDoor door(board, {"News"});
    EXPECT_EQ(door.finish(), 0);
    EXPECT_EQ(door.caller.screen().find(kTitlePause), std::string::npos) << "nothing new";
  }

  const auto forgotten = sysop(board, {"--forget", "erika mustermann"});
  EXPECT_EQ(forgotten.status, 0) << forgotten.errors;
  EXPECT_EQ(forgotten.output,
            "pex-host: forgot erika mustermann; the next call shows the news as to a new "
            "caller\n");
  const auto again = sysop(board, {"--forget", "Erika Mustermann"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.errors, "pex-host: " + board.database() + " has no entry for Erika Mustermann\n");
  EXPECT_EQ(sysop(board, {"--forget", "J\xC3\xBCrgen"}).status, 0);
  SocketDoor door(board, {"News"});
  read_the_news(door);
  EXPECT_EQ(door.finish(), 0);
  EXPECT_NE(board.logins().find(" Erika Mustermann\n"), std::string::npos);
  EXPECT_EQ(board.logins().find("rgen"), std::string::npos);

  // A state that is none is said so, and the command fails.
  kx::testing::write_file(board.database(), "kein SQLite\n");
  const auto broken = sysop(board, {"--callers"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.errors, "pex-host: database " + board.database() + ": file is not a database\n");
}

}  // namespace
}  // namespace kx::host
