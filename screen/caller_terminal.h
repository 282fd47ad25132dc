// The caller's end of the line: bytes to the caller's screen, keys from the
// caller's keyboard. The local terminal is one; a caller on a BBS line is
// another.
#pragma once

#include <optional>
#include <string_view>

namespace kx::screen {

class CallerTerminal {
 public:
  virtual ~CallerTerminal() = default;

  // CP437 bytes, ANSI sequences included; the terminal shows them in its own
  // character set.
  virtual void write(std::string_view cp437) = 0;

  // The next key, Enter as '\n'. Nothing once the caller has gone (end of
  // input); from then on every call returns at once.
  virtual std::optional<char> read_key() = 0;

  // Where keys arrive a line at a time (a pipe, a keyboard that could not be
  // switched to single keys) one line answers one question: this drops the
  // rest of the current line. Does nothing where keys arrive one by one.
  virtual void drop_rest_of_line() = 0;

  // True once nobody sees the output any more (a hung-up line, a screen that
  // went away): displays stop early then.
  virtual bool caller_gone() const { return false; }

  // 0 while everything written reached the caller; otherwise the error
  // number of the write that lost the caller's screen. From then on nothing
  // reaches the caller, and read_key() returns nothing: a caller who cannot
  // see is gone.
  virtual int write_error() const = 0;
};

}  // namespace kx::screen
