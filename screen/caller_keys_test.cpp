/*
 * Feeds scripted keys to the waits and the page prompt, and checks both the answer and how many
 * keys are left. The second count shows that reading stops at the deciding key, so that later keys
 * remain for whatever asks next.
 */
#include "screen/caller_keys.h"

#include <gtest/gtest.h>

#include "screen/testing/scripted_terminal.h"

namespace kx::screen {
namespace {

using testing::ScriptedTerminal;

// German's keys; each language's are language::AnswerKeys'.
const language::AnswerKeys kKeys;

TEST(CallerKeys, ThePagePromptTakesTheFirstKeyThatMeansSomething) {
  struct Case {
    const char* keys;
    bool hangs_up;
    PageChoice choice;
    std::size_t keys_left;
  };
  // In "a=N" the a means nothing to the page prompt, = decides and N is left. An empty script
  // gives Rest, but a hang-up after x gives Stop.
  const Case cases[] = {
      {"\nN", false, PageChoice::GoOn, 1}, {"y", false, PageChoice::GoOn, 0},
      {"xJ", false, PageChoice::GoOn, 0},  {"n\n", false, PageChoice::Stop, 1},
      {"a=N", false, PageChoice::Rest, 1}, {"", false, PageChoice::Rest, 0},
      {"x", true, PageChoice::Stop, 0},
  };
  for (const Case& c : cases) {
    ScriptedTerminal terminal(c.keys);
    if (c.hangs_up) terminal.hang_up_after_keys();
    EXPECT_EQ(read_page_choice(terminal, kKeys), c.choice) << c.keys;
    EXPECT_EQ(terminal.keys_left(), c.keys_left) << c.keys;
  }
}

TEST(CallerKeys, APauseEndsAtEnterOrForTheWholeDisplayAtA) {
  struct Case {
    const char* keys;
    bool whole;
    std::size_t keys_left;
  };
  const Case cases[] = {{"xy\nA", false, 1}, {"xa\n", true, 1}, {"A", true, 0}, {"", false, 0}};
  for (const Case& c : cases) {
    ScriptedTerminal terminal(c.keys);
    EXPECT_EQ(read_until_enter_or_whole(terminal, kKeys), c.whole) << c.keys;
    EXPECT_EQ(terminal.keys_left(), c.keys_left) << c.keys;
  }
  // Without the whole key the first A is passed over; Enter ends the wait and leaves the second A.
  ScriptedTerminal terminal("xA\nA");
  read_until_enter(terminal);
  EXPECT_EQ(terminal.keys_left(), 1u);
}

}  // namespace
}  // namespace kx::screen
