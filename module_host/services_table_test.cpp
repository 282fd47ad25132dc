/*
 * Calls the services through the table, as a module would, against a scripted terminal. One test
 * covers a run with a session up to and past exit; the other covers null texts and calls with no
 * session active.
 */
#include "module_host/services_table.h"

#include <gtest/gtest.h>

#include <array>

#include "screen/testing/scripted_terminal.h"

namespace kx::host {
namespace {

using screen::CallerScreen;
using screen::testing::ScriptedTerminal;

TEST(HostServices, ServeTheActiveSessionThroughTheCTable) {
  // The script holds a single key. The first question defaults to no, so its yes must come from
  // that key; the second has only its default left.
  ScriptedTerminal terminal("j");
  CallerScreen screen(terminal, true);
  HostLog log("/dev/null");
  HostSession session(screen, log, "./", false);
  const PexServices& services = host_services();
  {
    ActiveSession active(session);
    services.print("[%s][%-36s]%%\n\r", "a", "b");
    services.set_colour(0x03);
    EXPECT_EQ(services.ask_yes_no(0), 1);
    EXPECT_EQ(services.ask_yes_no(1), 1);
    services.exit();
    // Must not reach the screen, but is counted as the one call after exit below.
    services.print("after exit");
  }
  EXPECT_EQ(terminal.screen(),
            "[a][b" + std::string(35, ' ') + "]%\r\n\x1B[0;36;40m (J/N) Ja (J/N) Ja");
  EXPECT_EQ(session.calls_after_exit(), 1);
}

TEST(HostServices, NullTextsAndCallsOutsideARunDoNoHarm) {
  ScriptedTerminal terminal;
  CallerScreen screen(terminal, true);
  HostLog log("/dev/null");
  HostSession session(screen, log, "./", false);
  const PexServices& services = host_services();
  std::array<unsigned char, PEX_FIND_RECORD_SIZE> record = {};
  // Filled with a visible character, so that a NUL found later must have been written by the call.
  std::array<char, 4> value = {'#', '#', '#', '#'};
  {
    ActiveSession active(session);
    services.print(nullptr);
    services.log(0, nullptr);
    EXPECT_NE(services.find_first(nullptr, 0, record.data()), 0);
    EXPECT_NE(services.show_file(nullptr, 0), 0);
    services.read_ini_value(nullptr, "Key", value.data(), 2);
    EXPECT_EQ(value[0], '\0');
  }
  EXPECT_EQ(terminal.screen(), "");

  // No run: nothing reaches any screen, nothing is found, texts are empty.
  services.print("nobody");
  services.exit();
  EXPECT_NE(services.find_first("/", 0, record.data()), 0);
  value = {'#', '#', '#', '#'};
  services.read_ini_value("x.ini", "Key", value.data(), 2);
  EXPECT_EQ(value[0], '\0');
  EXPECT_EQ(services.ask_yes_no(1), 1);
  EXPECT_EQ(terminal.screen(), "");
  // The exit above came outside the active scope, so it must not have ended this session.
  EXPECT_FALSE(session.ended());
}

}  // namespace
}  // namespace kx::host
