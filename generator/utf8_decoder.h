// News written in UTF-8, turned into the code page 437 bytes that every other
// part of the generator reads. One character becomes one byte, so a decoded
// text is never longer than its UTF-8 form.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "generator/file_system.h"

namespace kx::news {

struct Decoded {
  std::size_t consumed = 0;  // bytes of the input
  std::size_t produced = 0;  // bytes of the output
};

// A character that code page 437 lacks becomes '?'. A byte that begins no
// valid UTF-8 sequence (an overlong form, a surrogate half, a code point
// beyond U+10FFFF, a sequence cut off) stands for itself, so a file that is
// CP437 after all still comes out readable. Holds nothing of its own: any
// number of threads may decode at once.
class Utf8ToCp437 {
 public:
  inline static constexpr char kNoCp437Form = '?';

  // Fails with the error number when the system has no such conversion:
  // the characters of code page 437 are taken from iconv(3), once for the
  // process.
  static Opened<Utf8ToCp437> open();

  // Decodes from in into out as far as both reach. A sequence cut off at the
  // end of in stays unconsumed, for the next call to complete, unless last
  // says that nothing follows. Bytes of out behind those produced may change.
  // out may begin at in, or in front of it within the same bytes (a
  // decoding in place): no byte of in is written before it is read.
  Decoded decode(std::string_view in, std::span<char> out, bool last) const;

 private:
  Utf8ToCp437() = default;
};

}  // namespace kx::news
