// The signals that tell a door its caller has gone (SIGHUP, SIGTERM, and
// SIGINT for good measure). They are noted and wake every wait on the line
// instead of ending the process, so that the run leaves through its normal
// way out: the log line written, the terminal put back. Should that way
// out take longer than a watchdog's two seconds, the watchdog puts the
// terminal back and ends the process.
#pragma once

namespace kx::door {

// Holds the hang-up signals (blocks them): one that arrives waits until it is
// let through, and a door's start cannot be killed by it.
void hold_hangup_signals();
void let_hangup_signals_through();

class HangupSignals {
 public:
  // One at a time per process. Puts the handlers in place, then lets the
  // signals through: one that arrived while they were held is noted now.
  // The destructor holds them again before it takes the handlers away, so
  // that a late one cannot end the process on its way out.
  HangupSignals();
  ~HangupSignals();
  HangupSignals(const HangupSignals&) = delete;
  HangupSignals& operator=(const HangupSignals&) = delete;

  // Readable from the first hang-up signal on.
  int wake_fd() const;
  // The first hang-up signal that arrived, or 0.
  int signal_number() const;
};

}  // namespace kx::door
