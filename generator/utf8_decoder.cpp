#include "generator/utf8_decoder.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/byte_blocks.h"

namespace kx::news {
namespace {

constexpr std::size_t kLongestCharacter = 4;

bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A lead byte of a two-byte character; 0xC0 and 0xC1 only begin overlong
// forms, which are no UTF-8.
bool leads_two_bytes(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0xC2 && byte <= 0xDF;
}

std::size_t two_byte_index(char lead, char next) {
  return (static_cast<std::size_t>(static_cast<unsigned char>(lead) & 0x1F) << 6) |
         (static_cast<unsigned char>(next) & 0x3F);
}

// Copies the ASCII at the start of in, which is its own code page 437 form,
// a block of bytes a step; returns how many bytes that was. Bytes of out up
// to size may be written behind them.
std::size_t copy_ascii(const char* in, char* out, std::size_t size) {
  std::size_t i = 0;
#ifdef KX_VECTOR_BLOCKS
  // Every x86-64 processor has SSE2: sixteen bytes a step, and the run's
  // end told by the step that holds it.
  for (; i + blocks::Sse2::kWidth <= size; i += blocks::Sse2::kWidth) {
    std::memcpy(out + i, in + i, blocks::Sse2::kWidth);
    if (const std::uint32_t high = blocks::Sse2::high(in + i))
      return i + static_cast<std::size_t>(std::countr_zero(high));
  }
#else
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, in + i, sizeof word);
    if (word & 0x8080808080808080u) break;
    std::memcpy(out + i, &word, sizeof word);
  }
#endif
  for (; i < size && is_ascii(in[i]); ++i) out[i] = in[i];
  return i;
}

}  // namespace

Opened<Utf8ToCp437> Utf8ToCp437::open() {
  IconvHandle to_cp437 = open_iconv("CP437", "UTF-8");
  if (!to_cp437) return {errno, nullptr};
  IconvHandle to_code_point = open_iconv("UTF-32LE", "UTF-8");
  if (!to_code_point) return {errno, nullptr};
  return {0, std::unique_ptr<Utf8ToCp437>(
                 new Utf8ToCp437(std::move(to_cp437), std::move(to_code_point)))};
}

Utf8ToCp437::Utf8ToCp437(IconvHandle to_cp437, IconvHandle to_code_point)
    : to_cp437_(std::move(to_cp437)), to_code_point_(std::move(to_code_point)) {
  for (int lead = 0xC2; lead <= 0xDF; ++lead) {
    for (int next = 0x80; next <= 0xBF; ++next) {
      const char character[] = {static_cast<char>(lead), static_cast<char>(next)};
      two_byte_forms_[two_byte_index(character[0], character[1])] =
          convert_character({character, 2});
    }
  }
}

char Utf8ToCp437::convert_character(std::string_view in) {
  char* cursor = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char form = kNoCp437Form;
  char* out = &form;
  std::size_t out_left = 1;
  iconv(as_iconv(to_cp437_), nullptr, nullptr, nullptr, nullptr);
  if (iconv(as_iconv(to_cp437_), &cursor, &left, &out, &out_left) == static_cast<std::size_t>(-1))
    return kNoCp437Form;
  return form;
}

std::size_t Utf8ToCp437::character_length(std::string_view in) {
  // One character of room: iconv converts the first one or says why not.
  char code_point[4];
  char* out = code_point;
  std::size_t out_left = sizeof code_point;
  std::string_view probe = in.substr(0, kLongestCharacter);
  char* cursor = const_cast<char*>(probe.data());
  std::size_t left = probe.size();
  iconv(as_iconv(to_code_point_), nullptr, nullptr, nullptr, nullptr);
  iconv(as_iconv(to_code_point_), &cursor, &left, &out, &out_left);
  return out == code_point + sizeof code_point ? probe.size() - left : 0;
}

Decoded Utf8ToCp437::decode(std::string_view in, std::span<char> out, bool last) {
  Decoded done;
  while (done.consumed < in.size() && done.produced < out.size()) {
    const char* begin = in.data() + done.consumed;
    const std::size_t available = in.size() - done.consumed;
    const std::size_t room = out.size() - done.produced;
    const std::size_t ascii =
        copy_ascii(begin, out.data() + done.produced, std::min(available, room));
    done.consumed += ascii;
    done.produced += ascii;
    if (ascii > 0) continue;

    if (available >= 2 && leads_two_bytes(begin[0]) && is_continuation(begin[1])) {
      out[done.produced++] = two_byte_forms_[two_byte_index(begin[0], begin[1])];
      done.consumed += 2;
      continue;
    }

    // A run of bytes from 0x80 up: the longer characters, and whatever is
    // not UTF-8 among them.
    std::size_t run = 1;
    while (run < available && !is_ascii(begin[run])) ++run;
    const bool run_may_go_on = run == available && !last;
    char* cursor = const_cast<char*>(begin);
    std::size_t left = run;
    char* target = out.data() + done.produced;
    std::size_t target_left = room;
    iconv(as_iconv(to_cp437_), nullptr, nullptr, nullptr, nullptr);
    const std::size_t result = iconv(as_iconv(to_cp437_), &cursor, &left, &target, &target_left);
    const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    done.consumed += run - left;
    done.produced += room - target_left;
    if (error == 0 || error == E2BIG) continue;
    if (error == EINVAL && run_may_go_on) break;  // the next input completes it
    // iconv may fill the room before it reports what stopped it; the byte
    // that stands for itself then waits for the next call.
    if (done.produced == out.size()) break;

    // iconv stopped at a character that code page 437 lacks, or at bytes
    // that are no UTF-8 (a sequence cut off for good among them).
    const std::size_t length = character_length(in.substr(done.consumed, left));
    out[done.produced++] = length > 0 ? kNoCp437Form : in[done.consumed];
    done.consumed += length > 0 ? length : 1;
  }
  return done;
}

}  // namespace kx::news
