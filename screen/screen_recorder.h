// What the caller's screen holds, kept beside the terminal that shows it, so
// that a picture of the screen can be drawn when the run ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "screen/caller_terminal.h"
#include "screen/terminal_bytes.h"

namespace kx::screen {

class ScreenRecorder final : public CallerTerminal {
 public:
  // shown is the terminal that shows the bytes and gives the keys (borrowed),
  // or null when the screen is only kept. keep_lines 0 keeps every line since
  // the screen was last cleared; otherwise the lines before the last
  // keep_lines go once they take much memory, as they have scrolled away.
  explicit ScreenRecorder(CallerTerminal* shown, std::size_t keep_lines = 0);

  void write(std::string_view cp437) override;
  std::optional<char> read_key() override;
  void drop_rest_of_line() override;
  // A kept screen cannot fail; a shown one can.
  int write_error() const override { return shown_ != nullptr ? shown_->write_error() : 0; }

  // Bytes that draw the screen as it stands: the colours in force where the
  // kept bytes begin, then the kept bytes; nothing for an empty screen.
  std::string screen() const;

 private:
  // Drops the first count kept bytes; their colours stay in force.
  void forget(std::size_t count);

  CallerTerminal* shown_;
  std::size_t keep_lines_;
  std::size_t forget_above_;
  TextAttributes attributes_at_start_;
  std::string kept_;
};

}  // namespace kx::screen
