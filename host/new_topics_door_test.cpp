// pex-host --new-topics as a BBS door with the real kx-nd.so and bulletins
// written by the real kx-news: a caller who saw the old bulletin gets only
// what was added since.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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
using kx::testing::CallerSide;
using kx::testing::ChildOptions;
using kx::testing::ChildProcess;
using kx::testing::expect_in_order;
using kx::testing::SocketPair;
using testing::door_command;

constexpr std::string_view kTitlePause = "Weiter mit <Enter>";
constexpr std::string_view kClosingPrompt = "Press [ENTER] to continue";

std::string topic(const std::string& date, const std::string& title) {
  return date + "\r\n" + title + "\r\nText zu " + title + ".\r\n/***/\r\n";
}

// News.Ans as kx-news writes it for news, in the board's text folder with
// the file time written.
void publish(const DoorBoard& board, const std::string& news, std::time_t written) {
  kx::testing::ScratchFolder work;
  work.write("news.txt", news);
  {
    kx::testing::ScopedCurrentFolder inside(work.path());
    ASSERT_EQ(kx::testing::run_to_end({KX_NEWS_BINARY}).status, 0);
  }
  const std::filesystem::path bulletin = std::filesystem::path(board.text()) / "News.Ans";
  std::filesystem::remove(std::filesystem::path(board.text()) / "News.Asc");
  kx::testing::write_file(bulletin, work.read("News.Ans"));
  kx::testing::set_file_time(bulletin, written);
}

// One caller's door run with --new-topics, Enter at every wait; the screen.
std::string call(const DoorBoard& board, const std::string& name) {
  board.write_door_sys(name);
  SocketPair line;
  ChildOptions options;
  options.line_fd = line.door_end();
  ChildProcess host(
      door_command(board, "DOOR.SYS", {"News"}, {"--new-topics", "--page-length", "0"}), options);
  line.close_door_end();
  CallerSide caller(line.caller_end());
  EXPECT_TRUE(caller.wait_for(kTitlePause, 10s)) << caller.screen();
  caller.send("\r");
  EXPECT_TRUE(caller.wait_for(kClosingPrompt, 10s)) << caller.screen();
  caller.send("\r");
  EXPECT_EQ(host.wait_exit(10s), 0) << board.log();
  caller.wait_closed(5s);
  return caller.screen();
}

TEST(NewTopicsDoor, ACallerWhoSawTheOldBulletinGetsOnlyTheNewTopic) {
  kx::testing::ScopedTimeZone zone("UTC");
  DoorBoard board;
  const std::time_t first = kx::testing::utc_time(2024, 3, 1, 12, 0, 0);
  const std::string old_news = topic("1.3.24", "Altes Thema") + topic("1.3.24", "Zweites Thema");
  publish(board, old_news, first);
  // Someone logs in while the first bulletin is up: pex-host sees its topics.
  const std::string first_screen = call(board, "Max Mustermann");
  expect_in_order(first_screen, {"Altes Thema", "Zweites Thema", std::string(kClosingPrompt)});
  EXPECT_EQ(first_screen.find("ausgelassen"), std::string::npos) << "nothing was left out";

  // Erika logged in after that; then the sysop adds a topic.
  board.write_logins("2024-03-01 13:00:00 Erika Mustermann\n");
  publish(board, old_news + topic("2.3.24", "Neues Thema"), first + 24 * 60 * 60);
  const std::string screen = call(board, "Erika Mustermann");
  EXPECT_EQ(screen.find("Altes Thema"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Zweites Thema"), std::string::npos) << screen;
  // Raw CP437 between the preamble and the footer: the line that tells,
  // the new topic, the closing box.
  expect_in_order(
      screen,
      {"\x1B[40m\x1B[2J",
       "  2 \x84ltere Themen ausgelassen - alle zeigt [A] statt [ENTER] am Ende.", "\xDA\xC4",
       "Neues Thema", "Text zu Neues Thema.", "\x1B[255D\x1B[40m", std::string(kClosingPrompt)});

  // A caller who never logged in gets every topic, and no such line.
  const std::string newcomer = call(board, "Neu Ling");
  expect_in_order(newcomer, {"Altes Thema", "Zweites Thema", "Neues Thema"});
  EXPECT_EQ(newcomer.find("ausgelassen"), std::string::npos);
}

// In the callers' language: the line above the new topic, and A at the end
// for every topic.
TEST(NewTopicsDoor, TheCallerSeesEverythingWithAAtTheEnd) {
  struct Case {
    std::vector<std::string> options;
    std::string title_pause;
    std::string notice;
  };
  const Case cases[] = {
      {{}, std::string(kTitlePause),
       "  1 \x84lteres Thema ausgelassen - alle zeigt [A] statt [ENTER] am Ende.\r\n"},
      {{"--language", "en"}, "Continue with <Enter>",
       "  1 older topic left out - [A] instead of [ENTER] at the end shows all.\r\n"},
  };
  for (const Case& c : cases) {
    kx::testing::ScopedTimeZone zone("UTC");
    DoorBoard board;
    const std::time_t first = kx::testing::utc_time(2024, 3, 1, 12, 0, 0);
    const std::string old_news = topic("1.3.24", "Altes Thema");
    publish(board, old_news, first);
    call(board, "Max Mustermann");
    board.write_logins("2024-03-01 13:00:00 Erika Mustermann\n");
    publish(board, old_news + topic("2.3.24", "Neues Thema"), first + 24 * 60 * 60);

    board.write_door_sys("Erika Mustermann");
    SocketPair line;
    ChildOptions options;
    options.line_fd = line.door_end();
    std::vector<std::string> words = {"--new-topics", "--page-length", "0"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    ChildProcess host(door_command(board, "DOOR.SYS", {"News"}, words), options);
    line.close_door_end();
    CallerSide caller(line.caller_end());
    ASSERT_TRUE(caller.wait_for(c.title_pause, 10s)) << caller.screen();
    caller.send("\r");
    ASSERT_TRUE(caller.wait_for(kClosingPrompt, 10s)) << caller.screen();
    const std::size_t first_end = caller.screen().size();
    EXPECT_EQ(caller.screen().find("Altes Thema"), std::string::npos);
    expect_in_order(caller.screen(), {c.notice, "Neues Thema"});
    caller.send("a");
    ASSERT_TRUE(caller.wait_for(kClosingPrompt, 10s, first_end)) << caller.screen();
    caller.send("\r");
    EXPECT_EQ(host.wait_exit(10s), 0);
    expect_in_order(caller.screen().substr(first_end), {"Altes Thema", "Neues Thema"});
  }
}

TEST(NewTopicsDoor, AHangUpWhileAnotherNodeWritesEndsTheCallWithinASecond) {
  kx::testing::ScopedTimeZone zone("UTC");
  DoorBoard board;
  publish(board, topic("1.3.24", "Altes Thema"), kx::testing::utc_time(2024, 3, 1, 12, 0, 0));
  board.write_logins("2024-02-01 10:00:00 Erika Mustermann\n");
  board.write_door_sys("Erika Mustermann");
  testing::SocketDoor door(board, {"News"}, {"--new-topics", "--page-length", "0"});
  ASSERT_TRUE(door.caller.wait_for(kTitlePause, 10s));
  // Another node keeps the database locked: the door waits to note the
  // bulletin's topics.
  state::testing::RawDatabase other(board.database());
  ASSERT_EQ(other.run("BEGIN IMMEDIATE; INSERT INTO topics VALUES (1, 2, 3)"), "");
  door.caller.send("\r");
  std::this_thread::sleep_for(300ms);
  const auto start = std::chrono::steady_clock::now();
  door.host.signal(SIGHUP);
  EXPECT_EQ(door.host.wait_exit(5s), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(other.run("COMMIT"), "");
  expect_in_order(board.log(),
                  {"the caller hung up while another node was writing to it; every topic is shown",
                   "verdict new, answer -, caller hung up (SIGHUP)"});
  EXPECT_EQ(board.logins(), "2024-02-01 10:00:00 Erika Mustermann\n");
}

}  // namespace
}  // namespace kx::host
