/*
 * Looks for a door among the raw argument words and, on a match, holds the hang-up signals before
 * it touches the terminal; releasing undoes both.
 */
#include "door/door_start.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "door/hangup_signals.h"
#include "door/line_mode.h"

namespace kx::door {

namespace {

bool asks_for_door(int argc, char** argv) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    // The byte after the six matched ones keeps out longer words such as --doors.
    if (std::strncmp(argv[i], "--door", 6) == 0 && (argv[i][6] == '\0' || argv[i][6] == '='))
      return true;
  }
  return false;
}

}  // namespace

void hold_door_start(int argc, char** argv) {
  if (!asks_for_door(argc, argv)) return;
  hold_hangup_signals();
  switch_line_raw(STDIN_FILENO);
}

void release_door_start() {
  put_line_back();
  let_hangup_signals_through();
}

}  // namespace kx::door
