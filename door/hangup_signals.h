// The signals that tell a door its caller has gone (SIGHUP, SIGTERM, and
// SIGINT for good measure). They are noted and wake every wait on the line
// instead of ending the process, so that the run leaves through its normal
// way out: the log line written, the terminal put back. Should that way
// out take longer than a watchdog's two seconds, the watchdog puts the
// terminal back and ends the process.
#pragma once

namespace kx::door {

class HangupSignals {
 public:
  // One at a time per process.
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
