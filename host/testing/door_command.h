// pex-host's command line as a door of a board, for the tests of the
// program.
#pragma once

#include <string>
#include <vector>

#include "door/testing/door_board.h"

namespace kx::host::testing {

// pex-host as a door with the drop file in the board's node folder, then
// kx-nd.so and its arguments.
std::vector<std::string> door_command(const door::testing::DoorBoard& board,
                                      const std::string& drop_file,
                                      const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& options = {});

}  // namespace kx::host::testing
