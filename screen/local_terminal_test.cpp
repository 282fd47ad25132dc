#include "screen/local_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "testing/pipe.h"

namespace kx::screen {
namespace {

using kx::testing::Pipe;

TEST(LocalTerminal, ShowsCp437InTheTerminalCharacterSet) {
  auto table = Cp437ToUtf8::create();
  ASSERT_TRUE(table);
  Pipe screen, keys;
  {
    LocalTerminal utf8(keys.read_end(), screen.write_end(), &table.value());
    utf8.write("\x1B[0;34;40m\xC4 f\x81r");
    EXPECT_EQ(screen.take(), "\x1B[0;34;40m\xE2\x94\x80 f\xC3\xBCr");
  }
  LocalTerminal raw(keys.read_end(), screen.write_end(), nullptr);
  raw.write("\xC4 f\x81r");
  EXPECT_EQ(screen.take(), "\xC4 f\x81r");
}

TEST(LocalTerminal, ReadsKeysWithEveryLineEndAsOneEnterThenEndOfInput) {
  Pipe keys, screen;
  keys.put("a\r\nb\rc\n\nd");
  keys.close_write();
  LocalTerminal terminal(keys.read_end(), screen.write_end(), nullptr);
  EXPECT_FALSE(terminal.single_keys());
  std::string got;
  while (auto key = terminal.read_key()) got += *key;
  EXPECT_EQ(got, "a\nb\nc\n\nd");
  // Gone stays gone, and at once.
  EXPECT_EQ(terminal.read_key(), std::nullopt);
  terminal.drop_rest_of_line();
}

TEST(LocalTerminal, DropsTheRestOfALineFromAPipe) {
  Pipe keys, screen;
  keys.put("Jawohl\r\nN\n");
  keys.close_write();
  LocalTerminal terminal(keys.read_end(), screen.write_end(), nullptr);
  EXPECT_EQ(terminal.read_key(), 'J');
  terminal.drop_rest_of_line();
  EXPECT_EQ(terminal.read_key(), 'N');
}

TEST(LocalTerminal, WaitsForKeysOnNonBlockingInput) {
  Pipe keys, screen;
  fcntl(keys.read_end(), F_SETFL, fcntl(keys.read_end(), F_GETFL) | O_NONBLOCK);
  std::thread typist([&keys] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    keys.put("k");
    keys.close_write();
  });
  LocalTerminal terminal(keys.read_end(), screen.write_end(), nullptr);
  EXPECT_EQ(terminal.read_key(), 'k');
  EXPECT_EQ(terminal.read_key(), std::nullopt);
  typist.join();
}

TEST(LocalTerminal, ScreenThatWentAwayEndsTheOutputQuietly) {
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  Pipe keys, screen;
  keys.put("J\n");
  screen.close_read();
  LocalTerminal terminal(keys.read_end(), screen.write_end(), nullptr);
  EXPECT_FALSE(terminal.caller_gone());
  terminal.write("nobody sees this");
  EXPECT_EQ(terminal.write_error(), EPIPE);
  EXPECT_TRUE(terminal.caller_gone());
  // The first failed write is the one told of; a caller who cannot see
  // answers nothing, whatever keys wait.
  terminal.write("nor this");
  EXPECT_EQ(terminal.write_error(), EPIPE);
  EXPECT_EQ(terminal.read_key(), std::nullopt);
  std::signal(SIGPIPE, previous);
}

}  // namespace
}  // namespace kx::screen
