#include "generator/utf8_decoder.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "common/byte_blocks.h"
#include "common/iconv_handle.h"

namespace kx::news {
namespace {

// The code page 437 byte of each code point up to U+FFFF, 0 where it has
// none (every character of CP437 has one there, each beyond ASCII a byte
// from 0x80 up). Left zero until filled, so that only the two pages that
// hold entries are ever touched.
unsigned char g_cp437_of[0x10000];
int g_table_error = 0;
std::once_flag g_table_filled;

// The table from iconv's forms of the 128 bytes beyond ASCII, which it maps
// one to one.
void fill_table() {
  IconvHandle to_utf8 = open_iconv("UTF-8", "CP437");
  if (!to_utf8) {
    g_table_error = errno != 0 ? errno : EINVAL;
    return;
  }
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte);
    char* in_cursor = &in;
    std::size_t in_left = 1;
    unsigned char form[4];
    char* out_cursor = reinterpret_cast<char*>(form);
    std::size_t out_left = sizeof form;
    iconv(as_iconv(to_utf8), nullptr, nullptr, nullptr, nullptr);
    if (iconv(as_iconv(to_utf8), &in_cursor, &in_left, &out_cursor, &out_left) ==
        static_cast<std::size_t>(-1))
      continue;
    const std::size_t size = sizeof form - out_left;
    std::uint32_t code_point = 0;
    if (size == 2)
      code_point = (form[0] & 0x1Fu) << 6 | (form[1] & 0x3Fu);
    else if (size == 3)
      code_point = (form[0] & 0x0Fu) << 12 | (form[1] & 0x3Fu) << 6 | (form[2] & 0x3Fu);
    else
      continue;
    g_cp437_of[code_point] = static_cast<unsigned char>(byte);
  }
}

char cp437_of(std::uint32_t code_point) {
  const unsigned char byte = g_cp437_of[code_point];
  return byte != 0 ? static_cast<char>(byte) : Utf8ToCp437::kNoCp437Form;
}

bool continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// A valid UTF-8 character at the start of bytes, as the system's own UTF-8
// reading takes them: no overlong form, no surrogate half, nothing beyond
// U+10FFFF.
struct Character {
  std::size_t length = 0;  // 0: the first byte begins none
  bool cut_off = false;    // so far a character, but the bytes end first
  char cp437 = 0;
};

Character character_at(const unsigned char* bytes, std::size_t available) {
  const unsigned char lead = bytes[0];
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {};
  }
  if (available < 2) return {0, true, 0};
  if (bytes[1] < low || bytes[1] > high) return {};
  for (std::size_t i = 2; i < length; ++i) {
    if (i >= available) return {0, true, 0};
    if (!continues(bytes[i])) return {};
  }
  std::uint32_t code_point = 0;
  if (length == 2)
    code_point = (lead & 0x1Fu) << 6 | (bytes[1] & 0x3Fu);
  else if (length == 3)
    code_point = (lead & 0x0Fu) << 12 | (bytes[1] & 0x3Fu) << 6 | (bytes[2] & 0x3Fu);
  // Code page 437 has nothing beyond U+FFFF.
  return {length, false, length == 4 ? Utf8ToCp437::kNoCp437Form : cp437_of(code_point)};
}

// Copies the ASCII at the start of in, which is its own code page 437 form,
// a block of bytes a step; returns how many bytes that was. Bytes of out up
// to size may be written behind them. out may lie in front of in in the
// same bytes (a decoding in place).
std::size_t copy_ascii(const char* in, char* out, std::size_t size) {
  std::size_t i = 0;
#ifdef KX_VECTOR_BLOCKS
  constexpr std::size_t kWidth = blocks::Sse2::kWidth;
  // A step stores its sixteen bytes before it looks at them where they
  // cover no byte of in not yet read: out apart from in, the same bytes
  // (which it writes again), or a step and more in front.
  const auto from = reinterpret_cast<std::uintptr_t>(in);
  const auto to = reinterpret_cast<std::uintptr_t>(out);
  const bool store_first = to == from || to + kWidth <= from || to >= from + size;
  for (; i + kWidth <= size; i += kWidth) {
    // Every x86-64 processor has SSE2: sixteen bytes a step, and the run's
    // end told by the step that holds it.
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(block));
    if (store_first) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), block);
      if (high != 0) return i + static_cast<std::size_t>(std::countr_zero(high));
    } else {
      if (high != 0) break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), block);
    }
  }
#else
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, in + i, sizeof word);
    if (word & 0x8080808080808080u) break;
    std::memcpy(out + i, &word, sizeof word);
  }
#endif
  for (; i < size && static_cast<unsigned char>(in[i]) < 0x80; ++i) out[i] = in[i];
  return i;
}

}  // namespace

Opened<Utf8ToCp437> Utf8ToCp437::open() {
  std::call_once(g_table_filled, fill_table);
  if (g_table_error != 0) return {g_table_error, nullptr};
  return {0, std::unique_ptr<Utf8ToCp437>(new Utf8ToCp437())};
}

Decoded Utf8ToCp437::decode(std::string_view in, std::span<char> out, bool last) const {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t size = in.size();
  const std::size_t room = out.size();
  std::size_t i = 0;  // consumed
  std::size_t o = 0;  // produced
  while (i < size && o < room) {
    const std::size_t ascii =
        copy_ascii(in.data() + i, out.data() + o, size - i < room - o ? size - i : room - o);
    i += ascii;
    o += ascii;
    if (i == size || o == room) break;
    // Umlauts and the rest of Latin-1, without a call.
    const unsigned char lead = bytes[i];
    if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && continues(bytes[i + 1])) {
      out[o++] = cp437_of((lead & 0x1Fu) << 6 | (bytes[i + 1] & 0x3Fu));
      i += 2;
      continue;
    }
    const Character character = character_at(bytes + i, size - i);
    if (character.cut_off && !last) break;  // the next input completes it
    if (character.length == 0) {
      out[o++] = in[i++];
      continue;
    }
    out[o++] = character.cp437;
    i += character.length;
  }
  return {i, o};
}

}  // namespace kx::news
