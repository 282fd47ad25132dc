// The two things done to every line of the source, a block of bytes at a
// time on each vector path: finding its end, and copying it while looking
// for "@". Both read whole blocks from the line's start on, which the
// padding behind every line allows, and both take the first 128 bytes
// whatever the line, so that most lines cost no branch on their length.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/byte_blocks.h"
#include "generator/bounded_text.h"
#include "generator/padded_line.h"

namespace kx::news {

// The byte that ends a text file wherever it stands.
inline constexpr char kEndOfText = 0x1A;

// The n lowest bits set, all of them from 64 on. Without a branch: n is
// mostly a line's length, which no predictor guesses.
constexpr std::uint64_t low_bits(std::size_t n) {
  const std::uint64_t all = 0 - std::uint64_t{n >= 64};
  return ((std::uint64_t{1} << (n & 63)) - 1) | all;
}

// Copies n bytes in blocks of 32, the first Head of them whatever n (for a
// length that no branch guesses, mostly short): the readable bytes behind
// from and the spare room behind to take what passes the end, so both need
// room for Head bytes and for n rounded up to a block.
template <class Blocks, std::size_t Head = 0>
void copy_in_blocks(char* to, const char* from, std::size_t n) {
  static_assert(Head < 32 || Head % 32 == 0);
  if constexpr (Head != 0) {
    if constexpr (Head < 32)
      std::memcpy(to, from, Head);
    else
      for (std::size_t i = 0; i < Head; i += 32) Blocks::copy32(to + i, from + i);
    // A text longer than the head is the rare one.
    if (n <= Head) [[likely]]
      return;
  }
  for (std::size_t i = Head; i < n; i += 32) Blocks::copy32(to + i, from + i);
}

// The length of the text in front of the first CR, LF or end-of-text byte
// of the available bytes.
template <class Blocks>
std::size_t line_length_in_blocks(const char* begin, std::size_t available) {
  constexpr std::size_t kFirstSteps = 128 / Blocks::kWidth;
  static_assert(kLinePadding >= kFirstSteps * Blocks::kWidth);
  auto stops_at = [begin](std::size_t i) -> std::uint64_t {
    return Blocks::template equal_any<'\r', '\n', kEndOfText>(begin + i);
  };
  std::uint64_t low = 0;
  std::uint64_t high = 0;
#pragma GCC unroll 8
  for (std::size_t step = 0; step < kFirstSteps; ++step) {
    const std::size_t i = step * Blocks::kWidth;
    (i < 64 ? low : high) |= stops_at(i) << (i % 64);
  }
  // Both halves are counted, so that no branch tells short lines from long.
  const std::size_t in_low = Blocks::trailing_zeros(low);
  const std::size_t in_high = Blocks::trailing_zeros(high);
  // in_low is 64 exactly when the low half has no stop.
  const std::size_t first = in_low + (in_high & (0 - (in_low >> 6)));
  if (first < 128) return std::min(first, available);
  for (std::size_t i = 128; i < available; i += Blocks::kWidth) {
    if (const std::uint64_t stops = stops_at(i))
      return std::min(i + static_cast<std::size_t>(std::countr_zero(stops)), available);
  }
  return available;
}

template <>
inline std::size_t line_length_in_blocks<blocks::Portable>(const char* begin,
                                                           std::size_t available) {
  std::size_t i = 0;
  while (i < available && begin[i] != '\r' && begin[i] != '\n' && begin[i] != kEndOfText) ++i;
  return i;
}

// The length of the line, as line_length_in_blocks gives it, with the line
// copied to to on the way (its first 255 characters, in whole blocks, so
// that to needs room for 255 + 128 bytes) and whether it holds an "@" in
// at_sign. One look at each byte does both.
template <class Blocks>
std::size_t copy_line_to_its_end(const char* begin, std::size_t available, char* to,
                                 bool& at_sign) {
  constexpr std::size_t kFirstSteps = 128 / Blocks::kWidth;
  static_assert(kLinePadding >= kFirstSteps * Blocks::kWidth);
  std::uint64_t low = 0, high = 0, at_low = 0, at_high = 0;
#pragma GCC unroll 8
  for (std::size_t step = 0; step < kFirstSteps; ++step) {
    const std::size_t i = step * Blocks::kWidth;
    const std::uint64_t stops = Blocks::template equal_any<'\r', '\n', kEndOfText>(begin + i);
    const std::uint64_t ats = Blocks::template equal_any<'@'>(begin + i);
    Blocks::copy(to + i, begin + i);
    (i < 64 ? low : high) |= stops << (i % 64);
    (i < 64 ? at_low : at_high) |= ats << (i % 64);
  }
  const std::size_t in_low = Blocks::trailing_zeros(low);
  const std::size_t in_high = Blocks::trailing_zeros(high);
  const std::size_t first = in_low + (in_high & (0 - (in_low >> 6)));
  if (first < 128) {
    const std::size_t n = std::min(first, available);
    // The "@" in front of the line's end count.
    const std::uint64_t before_low = low_bits(n);
    const std::uint64_t before_high = low_bits(std::max<std::size_t>(n, 64) - 64);
    at_sign = ((at_low & before_low) | (at_high & before_high)) != 0;
    return n;
  }
  // A long line: the rest a block at a time, copied as far as it counts.
  at_sign = (at_low | at_high) != 0;
  std::size_t n = available;
  for (std::size_t i = 128; i < available; i += Blocks::kWidth) {
    if (i < Line::capacity) Blocks::copy(to + i, begin + i);
    const std::uint32_t stops = Blocks::template equal_any<'\r', '\n', kEndOfText>(begin + i);
    std::uint32_t ats = Blocks::template equal_any<'@'>(begin + i);
    if (stops != 0) {
      n = std::min(i + static_cast<std::size_t>(std::countr_zero(stops)), available);
      ats &= (std::uint32_t{1} << std::countr_zero(stops)) - 1;
      at_sign = at_sign || ats != 0;
      break;
    }
    at_sign = at_sign || ats != 0;
  }
  return n;
}

template <>
inline std::size_t copy_line_to_its_end<blocks::Portable>(const char* begin, std::size_t available,
                                                          char* to, bool& at_sign) {
  const std::size_t n = line_length_in_blocks<blocks::Portable>(begin, available);
  const std::string_view line{begin, std::min(n, Line::capacity)};
  if (!line.empty()) std::memcpy(to, line.data(), line.size());
  at_sign = std::string_view(begin, n).find('@') != std::string_view::npos;
  return n;
}

// Copies the line to to; false when it holds an "@".
template <class Blocks>
bool copy_line_in_blocks(std::string_view line, char* to) {
  constexpr std::size_t kFirstSteps = 128 / Blocks::kWidth;
  static_assert(kLinePadding >= kFirstSteps * Blocks::kWidth);
  std::uint32_t at_signs = 0;
  auto step = [&](std::size_t i) {
    Blocks::copy(to + i, line.data() + i);
    std::uint32_t found = Blocks::template equal_any<'@'>(line.data() + i);
    // What lies behind the line does not count.
    if (line.size() - std::min(i, line.size()) < Blocks::kWidth)
      found &= (std::uint32_t{1} << (line.size() - std::min(i, line.size()))) - 1;
    at_signs |= found;
  };
#pragma GCC unroll 8
  for (std::size_t s = 0; s < kFirstSteps; ++s) step(s * Blocks::kWidth);
  for (std::size_t i = kFirstSteps * Blocks::kWidth; i < line.size(); i += Blocks::kWidth) step(i);
  return at_signs == 0;
}

template <>
inline bool copy_line_in_blocks<blocks::Portable>(std::string_view line, char* to) {
  if (!line.empty()) std::memcpy(to, line.data(), line.size());
  return line.find('@') == std::string_view::npos;
}

// Bit i set where byte i of the 64 from bytes on is one of Bytes.
template <class Blocks, char... Bytes>
std::uint64_t mask_of_64(const char* bytes) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < 64; i += Blocks::kWidth)
    mask |= std::uint64_t{Blocks::template equal_any<Bytes...>(bytes + i)} << i;
  return mask;
}

// Bit i set where a highlight marker "@_" of line starts at place at + i.
template <class Blocks>
std::uint64_t markers_in_64(std::string_view line, std::size_t at) {
  static_assert(kLinePadding >= 64 + 1, "the byte behind a step of 64 is read too");
  const char* const in = line.data();
  const std::uint64_t at_signs = mask_of_64<Blocks, '@'>(in + at);
  if (at_signs == 0) return 0;
  const std::uint64_t underscores = mask_of_64<Blocks, '_'>(in + at);
  const std::uint64_t markers =
      at_signs & (underscores >> 1 | std::uint64_t{in[at + 64] == '_'} << 63);
  // A marker starts in front of the last character at the latest.
  const std::size_t last = line.size() - 1 - at;
  return markers & low_bits(last);
}

// The line without its highlight markers "@_", written to text; returns the
// length. Deleting a marker can join two characters into a new one
// ("@@__"), which goes too. The markers of the line are found 64 bytes a
// step and the text between them copied in pieces (text needs room for 64
// bytes behind the line); behind each deletion a "_" that completes a
// marker with the "@" kept last takes it off again.
template <class Blocks>
std::size_t remove_markers_in_blocks(std::string_view line, char* text) {
  const char* const in = line.data();
  const std::size_t n = line.size();
  std::size_t length = 0;  // written to text
  std::size_t from = 0;    // the first character of line not yet written
  auto copy_to = [&](std::size_t end) {
    copy_in_blocks<Blocks, 64>(text + length, in + from, end - from);
    length += end - from;
  };
  for (std::size_t at = 0; at + 1 < n; at += 64) {
    std::uint64_t markers = markers_in_64<Blocks>(line, at);
    for (; markers != 0; markers &= markers - 1) {
      const std::size_t marker = at + static_cast<std::size_t>(std::countr_zero(markers));
      if (marker < from) continue;
      copy_to(marker);
      from = marker + 2;
      while (length > 0 && text[length - 1] == '@' && from < n && in[from] == '_') {
        --length;
        ++from;
      }
    }
  }
  copy_to(n);
  return length;
}

}  // namespace kx::news
