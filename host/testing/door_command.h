// pex-host's command line as a door of a board, and a door run on a line
// with the caller at its other end, for the tests of the program.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "door/testing/door_board.h"
#include "testing/caller_line.h"
#include "testing/child_process.h"

namespace kx::host::testing {

// pex-host as a door with the drop file in the board's node folder, then
// kx-nd.so and its arguments.
std::vector<std::string> door_command(const door::testing::DoorBoard& board,
                                      const std::string& drop_file,
                                      const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& options = {});

// How a door's standard input and output reach a line: one end of a
// socket pair, or a pseudo-terminal that is its controlling terminal.
kx::testing::ChildOptions options_for(const kx::testing::SocketPair& line);
kx::testing::ChildOptions options_for(const kx::testing::PseudoTerminal& line);
// The door's end of a socket belongs to the door alone once started.
inline void started(kx::testing::SocketPair& line) { line.close_door_end(); }
inline void started(kx::testing::PseudoTerminal&) {}

template <typename Line>
kx::testing::ChildOptions options_for(const Line& line,
                                      const std::map<std::string, std::string>& environment,
                                      const std::vector<int>& blocked_signals) {
  kx::testing::ChildOptions options = options_for(line);
  options.environment = environment;
  options.blocked_signals = blocked_signals;
  return options;
}

// A door run on a Line, with the caller at its other end.
template <typename Line>
struct DoorOn {
  DoorOn(const door::testing::DoorBoard& board, const std::vector<std::string>& arguments,
         const std::vector<std::string>& options = {}, const std::string& drop = "DOOR.SYS",
         const std::map<std::string, std::string>& environment = {},
         const std::vector<int>& blocked_signals = {})
      : host(door_command(board, drop, arguments, options),
             options_for(line, environment, blocked_signals)),
        caller(line.caller_end()) {
    started(line);
  }
  // The exit status, once everything the door sent has been read.
  std::optional<int> finish() {
    const auto status = host.wait_exit(std::chrono::seconds(10));
    caller.wait_closed(std::chrono::seconds(5));
    return status;
  }

  Line line;
  kx::testing::ChildProcess host;
  kx::testing::CallerSide caller;
};
using SocketDoor = DoorOn<kx::testing::SocketPair>;
// Cooked, as the packages hand it over.
using TerminalDoor = DoorOn<kx::testing::PseudoTerminal>;

}  // namespace kx::host::testing
