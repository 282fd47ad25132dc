// News written in UTF-8, turned into the code page 437 bytes that every other
// part of the generator reads. One character becomes one byte, so a decoded
// text is never longer than its UTF-8 form.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "common/iconv_handle.h"
#include "generator/file_system.h"

namespace kx::news {

struct Decoded {
  std::size_t consumed = 0;  // bytes of the input
  std::size_t produced = 0;  // bytes of the output
};

// A character that code page 437 lacks becomes '?'. A byte that begins no
// valid UTF-8 sequence stands for itself, so a file that is CP437 after all
// still comes out readable.
class Utf8ToCp437 {
 public:
  inline static constexpr char kNoCp437Form = '?';

  // Fails with the error number when the system has no such conversion.
  static Opened<Utf8ToCp437> open();

  // Decodes from in into out as far as both reach. A sequence cut off at the
  // end of in stays unconsumed, for the next call to complete, unless last
  // says that nothing follows. Bytes of out behind those produced may change.
  Decoded decode(std::string_view in, std::span<char> out, bool last);

 private:
  Utf8ToCp437(IconvHandle to_cp437, IconvHandle to_code_point);
  // Length of the valid UTF-8 character at the start of in, or 0.
  std::size_t character_length(std::string_view in);
  // Converts the valid UTF-8 character of in, which CP437 may lack.
  char convert_character(std::string_view in);

  IconvHandle to_cp437_;
  IconvHandle to_code_point_;
  // The code page 437 byte of each two-byte character (German umlauts among
  // them), indexed by the low bits of its two bytes; filled once through
  // iconv, so that the commonest characters of news cost no call.
  std::array<char, 32 * 64> two_byte_forms_{};
};

}  // namespace kx::news
