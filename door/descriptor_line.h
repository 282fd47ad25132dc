// The caller's line on real descriptors: standard input and output as the
// BBS hands them over, or the one socket a DOOR32.SYS names.
#pragma once

#include "door/hangup_signals.h"
#include "door/line_io.h"

namespace kx::door {

class DescriptorLine final : public LineIo {
 public:
  // The descriptors and signals are borrowed; input_fd and output_fd may be
  // the same socket.
  DescriptorLine(int input_fd, int output_fd, const HangupSignals& signals)
      : input_fd_(input_fd), output_fd_(output_fd), signals_(signals) {}

  LineEvent wait_readable(std::chrono::milliseconds timeout) override;
  LineEvent wait_writable(std::chrono::milliseconds timeout) override;
  LineEvent wait_drained(std::chrono::milliseconds timeout) override;
  LineTransfer read(char* buffer, std::size_t size) override;
  LineTransfer write(std::string_view bytes) override;
  int hangup_signal() const override { return signals_.signal_number(); }

 private:
  LineEvent wait(int fd, short events, std::chrono::milliseconds timeout);

  int input_fd_;
  int output_fd_;
  const HangupSignals& signals_;
};

}  // namespace kx::door
