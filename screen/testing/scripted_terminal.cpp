/*
 * Plays a caller's scripted keys through one cursor, next_, which single reads and dropped lines
 * both move forward.
 */
#include "screen/testing/scripted_terminal.h"

namespace kx::screen::testing {

std::optional<char> ScriptedTerminal::read_key() {
  if (next_ >= keys_.size()) {
    ++reads_after_end_;
    return std::nullopt;
  }
  return keys_[next_++];
}

void ScriptedTerminal::drop_rest_of_line() {
  if (!line_mode_) return;
  while (next_ < keys_.size() && keys_[next_++] != '\n') {
  }
}

}  // namespace kx::screen::testing
