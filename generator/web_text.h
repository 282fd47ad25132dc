// Code page 437 as the web files spell it: UTF-8, with the characters that
// HTML and XML give a meaning escaped, and each control byte as the glyph a
// DOS screen shows for it, so that no control byte reaches a page or a feed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "generator/file_system.h"
#include "generator/text_sink.h"

namespace kx::news {

class WebText {
 public:
  // The longest form of one byte: "&quot;".
  static constexpr std::size_t kLongest = 6;

  // Fails with the error number when the system cannot convert code page
  // 437.
  static Opened<WebText> open();
  // Empty: open() fills it.
  WebText() = default;

  struct Form {
    std::array<char, 7> bytes;
    std::uint8_t size;
  };
  const Form& form(unsigned char byte) const { return forms_[byte]; }

  // Whether each of eight bytes (as they lie in memory) is its own form:
  // printable ASCII, none of those that HTML and XML escape. Inline: the
  // screen and the feed ask it for nearly every eight bytes of their text.
  static bool each_itself(std::uint64_t eight_bytes) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = kOnes * 0x80;
    auto has_zero_byte = [](std::uint64_t word) {
      return ((word - kOnes) & ~word & kHighBits) != 0;
    };
    if ((eight_bytes & kHighBits) != 0) return false;
    if (((eight_bytes - kOnes * 0x20) & ~eight_bytes & kHighBits) != 0) return false;  // below 0x20
    // "\"" and "&" differ in one bit, as "<" and ">" do.
    return !has_zero_byte(eight_bytes ^ (kOnes * 0x7F)) &&
           !has_zero_byte((eight_bytes | (kOnes * 0x04)) ^ (kOnes * '&')) &&
           !has_zero_byte((eight_bytes | (kOnes * 0x02)) ^ (kOnes * '>'));
  }

  // Writes the escaped UTF-8 form of cp437 to out.
  void write(std::string_view cp437, TextSink& out) const;
  std::string escaped(std::string_view cp437) const;

 private:
  std::array<Form, 256> forms_{};
};

}  // namespace kx::news
