/*
 * Builds the words and the child options with which the tests start pex-host as a door on a
 * board's folders, over a socket or a pseudo-terminal.
 */
#include "host/testing/door_command.h"

namespace kx::host::testing {

std::vector<std::string> door_command(const door::testing::DoorBoard& board,
                                      const std::string& drop_file,
                                      const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& options) {
  std::vector<std::string> words = {PEX_HOST_BINARY, "--door",     board.node() + drop_file,
                                    "--textfiles",   board.text(), "--system",
                                    board.sys()};
  // Options go before the module and arguments after it: {"--alias"} and {"News"} end the line as
  // --alias, module, News.
  words.insert(words.end(), options.begin(), options.end());
  words.push_back(KX_ND_MODULE);
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

kx::testing::ChildOptions options_for(const kx::testing::SocketPair& line) {
  kx::testing::ChildOptions options;
  // The line must keep this end open until the child has started; started() closes it afterwards.
  options.line_fd = line.door_end();
  return options;
}

kx::testing::ChildOptions options_for(const kx::testing::PseudoTerminal& line) {
  kx::testing::ChildOptions options;
  // A path, not an open descriptor, so started() has nothing to close here.
  options.terminal = line.door_path();
  return options;
}

}  // namespace kx::host::testing
