// Code page 437, the character set of everything a module prints, against
// the character set of the local terminal.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "host/result.h"

namespace kx::host {

// CP437 to UTF-8, byte by byte. The table is filled once through iconv(3);
// bytes below 0x80 stay as they are, so ANSI sequences pass unchanged.
class Cp437ToUtf8 {
 public:
  static Result<Cp437ToUtf8> create();
  std::string convert(std::string_view cp437) const;

 private:
  Cp437ToUtf8() = default;
  std::array<std::string, 256> table_;
};

// A UTF-8 text (a name typed by the sysop) in CP437; fails when a character
// has no CP437 byte.
Result<std::string> utf8_to_cp437(std::string_view utf8);

// True when the character set of the process locale (set from the
// environment with setlocale(LC_CTYPE, "")) is UTF-8.
bool locale_is_utf8();

}  // namespace kx::host
