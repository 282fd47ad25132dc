// The caller at this machine: keys from standard input, screen on standard
// output.
#pragma once

#include <termios.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "screen/caller_terminal.h"
#include "screen/cp437.h"

namespace kx::screen {

class LocalTerminal final : public CallerTerminal {
 public:
  // The descriptors are borrowed. Without a converter the bytes reach the
  // screen as they are (a terminal that is not UTF-8). When input_fd is a
  // terminal it is switched to single keys without echo for the object's
  // life, and switched back on SIGINT, SIGTERM and SIGHUP as well. An
  // output_fd that cannot be written (closed) loses the screen from the
  // start.
  LocalTerminal(int input_fd, int output_fd, const Cp437ToUtf8* converter);
  ~LocalTerminal() override;
  LocalTerminal(const LocalTerminal&) = delete;
  LocalTerminal& operator=(const LocalTerminal&) = delete;

  void write(std::string_view cp437) override;
  std::optional<char> read_key() override;
  void drop_rest_of_line() override;
  bool caller_gone() const override { return write_error_ != 0; }
  int write_error() const override { return write_error_; }

  bool single_keys() const { return single_keys_; }

 private:
  void write_bytes(std::string_view bytes);
  std::optional<char> next_key();

  static constexpr std::size_t kConvertPiece = 16 * 1024;

  int input_fd_;
  int output_fd_;
  const Cp437ToUtf8* converter_;
  std::vector<char> utf8_;  // the converted piece
  bool single_keys_ = false;
  bool input_gone_ = false;
  int write_error_ = 0;
  bool after_carriage_return_ = false;
  bool skip_line_ = false;
};

}  // namespace kx::screen
