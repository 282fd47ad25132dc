/*
 * Lays out a catalogue in memory: seven header numbers, a table of lengths and offsets for the
 * originals, one for the translations, then the strings. The offsets are computed before anything
 * is written, so the parts must be written in exactly that order.
 */
#include "language/testing/mo_file.h"

#include <algorithm>
#include <cstdint>

namespace kx::language::testing {

std::string utf8_header(std::string_view plural_forms) {
  return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + std::string(plural_forms) +
         "\n";
}

std::string mo_file(const std::vector<MoText>& texts, std::string header, bool big_endian) {
  std::vector<MoText> entries = {{"", header.empty() ? utf8_header() : header}};
  entries.insert(entries.end(), texts.begin(), texts.end());
  // gettext searches the originals by halving, so they must be in byte order. The header entry's
  // empty original sorts to the front.
  std::sort(entries.begin(), entries.end(),
            [](const MoText& a, const MoText& b) { return a.original < b.original; });

  std::string bytes;
  auto number = [&bytes, big_endian](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      // 28 becomes 1C 00 00 00, or 00 00 00 1C when big_endian.
      const int shift = big_endian ? 24 - 8 * i : 8 * i;
      bytes += static_cast<char>((value >> shift) & 0xFF);
    }
  };
  const auto count = static_cast<std::uint32_t>(entries.size());
  // Seven numbers of four bytes. With two entries the translations' table starts at 28 + 16 = 44
  // and the strings at 60.
  const std::uint32_t originals = 28;
  const std::uint32_t translations = originals + 8 * count;
  std::uint32_t text_at = translations + 8 * count;
  number(0x950412DE);
  number(0);
  number(count);
  number(originals);
  number(translations);
  number(0);  // no hash table
  number(text_at);
  std::string strings;
  auto table = [&](auto member) {
    for (const MoText& entry : entries) {
      const std::string& text = entry.*member;
      // The length leaves out the zero byte that is stored behind each string.
      number(static_cast<std::uint32_t>(text.size()));
      number(text_at + static_cast<std::uint32_t>(strings.size()));
      strings += text;
      strings += '\0';
    }
  };
  table(&MoText::original);
  table(&MoText::translation);
  return bytes + strings;
}

}  // namespace kx::language::testing
