#include "screen/screen_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/caller_screen.h"
#include "screen/testing/scripted_terminal.h"

namespace kx::screen {
namespace {

using testing::ScriptedTerminal;

constexpr std::string_view kPlain = "\x1B[0;37;40m";

TEST(ScreenRecorder, PassesEverythingOnToTheTerminalItStandsBefore) {
  ScriptedTerminal terminal("J\n", true);
  ScreenRecorder recorder(&terminal);
  CallerScreen screen(recorder, true);
  screen.print("Frage");
  EXPECT_TRUE(screen.ask_yes_no(false));
  EXPECT_EQ(terminal.screen(), "Frage (J/N) Ja");
  EXPECT_EQ(terminal.keys_left(), 0u);
  EXPECT_EQ(recorder.screen(), std::string(kPlain) + "Frage (J/N) Ja");

  ScreenRecorder alone(nullptr);
  EXPECT_EQ(alone.read_key(), std::nullopt);
  alone.drop_rest_of_line();
}

TEST(ScreenRecorder, KeepsWhatCameSinceTheLastClearBehindItsColours) {
  struct Case {
    std::vector<std::string_view> writes;
    std::string screen;
  } cases[] = {
      {{}, ""},
      {{"a\r\nb"}, std::string(kPlain) + "a\r\nb"},
      {{"old\x1B[2J\x1B[Hnew"}, std::string(kPlain) + "\x1B[Hnew"},
      {{"one\x1B[2Jtwo\x1B[2Jthree"}, std::string(kPlain) + "three"},
      // A clear cut between two writes.
      {{"old\x1B", "[2", "Jnew"}, std::string(kPlain) + "new"},
      {{"old\x1B[", "2J"}, ""},
      // Colours set before the clear stay in force; later ones are kept.
      {{"\x1B[40m\x1B[1;31mred\x1B[2J", "\x1B[Hstill red\x1B[34m"},
       "\x1B[0;1;31;40m\x1B[Hstill red\x1B[34m"},
      {{"\x1B[1;31m\x1B[2J"}, ""},
  };
  for (const Case& c : cases) {
    ScreenRecorder recorder(nullptr);
    for (std::string_view bytes : c.writes) recorder.write(bytes);
    EXPECT_EQ(recorder.screen(), c.screen) << ::testing::PrintToString(c.writes);
  }
}

TEST(ScreenRecorder, ALongDisplayKeepsItsLastLinesAndTheirColour) {
  for (std::size_t keep : {std::size_t{0}, std::size_t{25}}) {
    ScreenRecorder recorder(nullptr, keep);
    recorder.write("\x1B[2J\x1B[1;33mgelb und nie zurueckgesetzt\r\n");
    for (int i = 0; i < 20000; ++i) recorder.write("Zeile " + std::to_string(i) + "\r\n");
    recorder.write("letzte");
    const std::string screen = recorder.screen();
    EXPECT_TRUE(screen.ends_with("Zeile 19999\r\nletzte"));
    if (keep == 0) {
      EXPECT_TRUE(screen.starts_with(std::string(kPlain) + "\x1B[1;33mgelb"))
          << screen.substr(0, 40);
      continue;
    }
    EXPECT_LT(screen.size(), 200u * 1024) << "memory stays flat";
    EXPECT_NE(screen.find("Zeile 19975\r\n"), std::string::npos) << "at least the last lines stay";
    EXPECT_EQ(screen.find("gelb"), std::string::npos);
    EXPECT_TRUE(screen.starts_with("\x1B[0;1;33;40mZeile ")) << screen.substr(0, 40);
  }
}

TEST(ScreenRecorder, LinesThatNeverEndAreCutInFrontOfASequence) {
  ScreenRecorder recorder(nullptr, 25);
  for (int i = 0; i < 40000; ++i) recorder.write(i % 2 ? "\x1B[1;32mgr\x81n" : "\x1B[0;31mrot");
  const std::string screen = recorder.screen();
  EXPECT_LT(screen.size(), 200u * 1024);
  EXPECT_TRUE(screen.ends_with("\x1B[1;32mgr\x81n"));
  // The kept bytes begin with a whole sequence, behind the colour before it.
  const std::string_view kept = std::string_view(screen).substr(screen.find('m') + 1);
  EXPECT_TRUE(kept.starts_with("\x1B[0;31mrot") || kept.starts_with("\x1B[1;32mgr"))
      << kept.substr(0, 20);
}

}  // namespace
}  // namespace kx::screen
