/*
 * Converts between code page 437 and UTF-8. Towards UTF-8, iconv is used only to fill a table of
 * 256 entries; after that convert and convert_to work from the table alone, copying runs of plain
 * ASCII in blocks as wide as the vector path in use allows. The other direction opens a converter
 * for each call and either converts the whole text or fails.
 */
#include "screen/cp437.h"

#include <langinfo.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/byte_blocks.h"
#include "common/iconv_handle.h"
#include "common/vector_path.h"
#include "language/sysop_texts.h"

namespace kx::screen {

namespace {

// errno is read right after the failed open, before another call can change it.
Result<IconvHandle> open_converter(const char* to, const char* from) {
  IconvHandle handle = open_iconv(to, from);
  if (!handle) {
    return language::sysop_failure("iconv cannot convert from %s to %s: %s",
                                   {from, to, language::system_failure(errno)});
  }
  return handle;
}

}  // namespace

Result<Cp437ToUtf8> Cp437ToUtf8::create() {
  auto converter = open_converter("UTF-8", "CP437");
  if (!converter) return converter.failure();
  Cp437ToUtf8 table;
  for (int byte = 0; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    std::string out;
    // A byte that cannot be converted alone becomes "?", so each entry is 1 to 3 bytes long and
    // the table has no gaps.
    if (!convert_all(converter.value(), {&in, 1}, out) || out.empty() || out.size() > kLongest) {
      out.assign(1, '?');
    }
    Utf8Char& entry = table.table_[byte];
    // Zeroed because the conversion stores all four bytes of an entry, whatever its size.
    entry.bytes = {};
    std::memcpy(entry.bytes.data(), out.data(), out.size());
    entry.size = out.size();
  }
  return table;
}

std::string Cp437ToUtf8::convert(std::string_view cp437) const {
  // Each entry is stored as four bytes, so the last one can reach past three per input byte: a
  // lone 0xC4 yields 3 bytes but writes 4. The spare 32 take that up, and the resize cuts the
  // string to the length converted.
  std::string out(cp437.size() * kLongest + 32, '\0');
  out.resize(convert_to(cp437, out.data()));
  return out;
}

namespace {

// A block at a time while the bytes are below 0x80; the table for each one
// from 0x80 up, stored whole.
template <class Blocks>
std::size_t convert_in_blocks(std::string_view in, char* out,
                              const std::array<Cp437ToUtf8::Utf8Char, 256>& table) {
  std::size_t from = 0;
  std::size_t to = 0;
  while (from + Blocks::kWidth <= in.size()) {
    // Copied before it is known whether the block is plain. Bytes from the first high one on are
    // overwritten by what follows or lie beyond the length returned.
    std::memcpy(out + to, in.data() + from, Blocks::kWidth);
    const std::uint32_t high = Blocks::high(in.data() + from);
    if (high == 0) {
      from += Blocks::kWidth;
      to += Blocks::kWidth;
      continue;
    }
    // The lowest set bit marks the first byte from 0x80 up. For "ab\xC4" at the start of a block
    // that is 2: two bytes stay as copied, three are written after them, and the next block starts
    // at input 3, output 5.
    const auto plain = static_cast<std::size_t>(std::countr_zero(high));
    from += plain;
    to += plain;
    const Cp437ToUtf8::Utf8Char& c = table[static_cast<unsigned char>(in[from++])];
    std::memcpy(out + to, c.bytes.data(), c.bytes.size());
    to += c.size;
  }
  // What is left is shorter than a block, so reading a whole one would run past the input.
  for (; from < in.size(); ++from) {
    const Cp437ToUtf8::Utf8Char& c = table[static_cast<unsigned char>(in[from])];
    std::memcpy(out + to, c.bytes.data(), c.bytes.size());
    to += c.size;
  }
  return to;
}

}  // namespace

std::size_t Cp437ToUtf8::convert_to(std::string_view cp437, char* out) const {
  // The argument matters only for its type, which sets the block width.
  return on_vector_path(
      [&](auto blocks) { return convert_in_blocks<decltype(blocks)>(cp437, out, table_); });
}

std::optional<Cp437ToUtf8> converter_for_caller(
    bool utf8, const std::function<void(const Failure& why)>& cannot) {
  if (!utf8) return std::nullopt;
  auto table = Cp437ToUtf8::create();
  if (!table) {
    cannot(table.failure());
    return std::nullopt;
  }
  return std::move(table.value());
}

Result<std::string> utf8_to_cp437(std::string_view utf8) {
  auto converter = open_converter("CP437", "UTF-8");
  if (!converter) return converter.failure();
  std::string out;
  if (!convert_all(converter.value(), utf8, out)) {
    // The part already converted is thrown away with the failure.
    return language::sysop_failure("has characters that code page 437 does not hold");
  }
  return out;
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  // The comparison is exact: a codeset spelt "utf-8" would count as not UTF-8.
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace kx::screen
