// A bulletin as kx-news writes it, shown with only the topics that are new
// to the caller: its preamble, the new topics, its footer, and a line that
// says how many older topics were left out and how to see them all (A at
// the closing pause).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "pex/dos_stamp.h"
#include "screen/caller_screen.h"
#include "state/caller_state.h"

namespace kx::topics {

// Bulletins show only the topics new to the caller: what the callers' state
// says first appeared at or after the last login.
struct NewTopicsOnly {
  state::StateFiles state;
  state::Patience patience;
  pex::HostStamp last_login;
  std::uint32_t call_count = 0;
};

struct NewTopicsShown {
  enum class Outcome {
    // Nothing to leave out (no topics told apart, none old, a caller who said
    // yes, a ledger that cannot be kept): the file is to be shown whole.
    ShowWhole,
    // The new topics were shown.
    Shown,
    // They were, and the caller asked for the whole file at the end.
    WholeWanted,
    // The file could not be read; error holds the error number.
    ReadFailed,
  };
  Outcome outcome = Outcome::ShowWhole;
  int error = 0;
};

// Reads the display file at fd (borrowed, last written at written) for its
// topics, notes them in the ledger, and shows the file on screen with only
// the new ones. said_yes: the caller asked to see the news anyway, so every
// topic shows (the ledger still notes them). ansi: the notice is coloured.
// Lines for the sysop go to log.
NewTopicsShown show_new_topics(screen::CallerScreen& screen, int fd, std::time_t written, bool ansi,
                               const NewTopicsOnly& settings, bool said_yes,
                               const std::function<void(std::string_view)>& log);

}  // namespace kx::topics
