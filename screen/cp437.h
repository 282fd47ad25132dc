// Code page 437, the character set of everything a module prints, against
// the character set of the local terminal.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kx::screen {

// CP437 to UTF-8, byte by byte. The table is filled once through iconv(3);
// bytes below 0x80 stay as they are, so ANSI sequences pass unchanged.
class Cp437ToUtf8 {
 public:
  // The most bytes the UTF-8 form of one CP437 byte takes.
  static constexpr std::size_t kLongest = 3;

  static Result<Cp437ToUtf8> create();
  std::string convert(std::string_view cp437) const;
  // Writes the UTF-8 form of cp437 to out, which has room for kLongest bytes
  // per byte of cp437 and 32 more; returns how many it wrote. Runs of bytes
  // below 0x80 are copied a block at a time on the vector path in use.
  std::size_t convert_to(std::string_view cp437, char* out) const;

  // The UTF-8 form of one byte, stored whole.
  struct Utf8Char {
    std::array<char, 4> bytes;
    std::size_t size;
  };

 private:
  Cp437ToUtf8() = default;
  std::array<Utf8Char, 256> table_;
};

// What a caller needs whose terminal is UTF-8 (utf8): the table; nothing for
// any other caller. Where iconv cannot make the table, nothing either, and
// cannot(why) says so: the caller then gets code page 437 as it is.
std::optional<Cp437ToUtf8> converter_for_caller(
    bool utf8, const std::function<void(const Failure& why)>& cannot);

// A UTF-8 text (a name typed by the sysop) in CP437; fails when a character
// has no CP437 byte.
Result<std::string> utf8_to_cp437(std::string_view utf8);

// True when the character set of the process locale (set from the
// environment with setlocale(LC_CTYPE, "")) is UTF-8.
bool locale_is_utf8();

}  // namespace kx::screen
