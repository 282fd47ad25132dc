// A door is guarded from its first instruction: a BBS may hang up (SIGHUP,
// SIGTERM) and a caller may type (echoed by a cooked terminal, ^C raising
// SIGINT) from the moment it is started, long before main() has set up
// anything. pex-host calls hold_door_start from its .preinit_array, before
// main and before the constructors of any library: the hang-up signals are
// held until HangupSignals has its handlers in place, and a terminal on
// standard input is raw at once (no echo, keys raise no signals) until
// RawLineMode takes it over. A run that turns out to be no door's lets go
// with release_door_start.
#pragma once

namespace kx::door {

// Does nothing unless a word of argv is "--door" (or "--door=..."): the
// options are not yet read, and one such word too many only costs a
// release. Calls nothing but the system; safe before main.
void hold_door_start(int argc, char** argv);

// Lets the held signals through and puts a terminal switched by
// hold_door_start back; for a run that is no door's.
void release_door_start();

}  // namespace kx::door
