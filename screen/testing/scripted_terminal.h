// A caller whose keys come from a script, for the host's tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screen/caller_terminal.h"

namespace kx::screen::testing {

// Line mode behaves like a pipe (one line answers one question), otherwise
// keys arrive one by one.
class ScriptedTerminal final : public CallerTerminal {
 public:
  explicit ScriptedTerminal(std::string keys = "", bool line_mode = false)
      : keys_(std::move(keys)), line_mode_(line_mode) {}

  void write(std::string_view cp437) override {
    if (write_error_ == 0) screen_ += cp437;
  }
  std::optional<char> read_key() override;
  void drop_rest_of_line() override;
  // A caller who hangs up once the keys have run out.
  bool caller_gone() const override { return hangs_up_ && next_ >= keys_.size(); }
  void hang_up_after_keys() { hangs_up_ = true; }
  int write_error() const override { return write_error_; }
  // The screen is lost with this error from now on.
  void lose_screen(int error) { write_error_ = error; }

  const std::string& screen() const { return screen_; }
  std::size_t keys_left() const { return keys_.size() - next_; }
  int reads_after_end() const { return reads_after_end_; }

 private:
  std::string keys_;
  std::size_t next_ = 0;
  bool line_mode_;
  bool hangs_up_ = false;
  std::string screen_;
  int reads_after_end_ = 0;
  int write_error_ = 0;
};

}  // namespace kx::screen::testing
