#include "generator/encoding_check.h"

#include <cstring>

namespace kx::news {
namespace {

bool continues(std::string_view bytes, std::size_t i, unsigned char low = 0x80,
               unsigned char high = 0xBF) {
  if (i >= bytes.size()) return false;
  const auto byte = static_cast<unsigned char>(bytes[i]);
  return byte >= low && byte <= high;
}

}  // namespace

std::size_t utf8_character_length(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead >= 0xC2 && lead <= 0xDF) return continues(bytes, 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // Neither overlong forms nor the surrogates' code points.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return continues(bytes, 1, low, high) && continues(bytes, 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return continues(bytes, 1, low, high) && continues(bytes, 2) && continues(bytes, 3) ? 4 : 0;
  }
  return 0;
}

void EncodingCheck::high_line(const SplitLine& line) {
  std::string_view text = line.text;
  // A character that the kept text cuts off is not judged.
  if (!line.whole && text.size() > 3) text.remove_suffix(3);
  // A line counts as UTF-8 when each of its bytes from 0x80 up belongs to a
  // character; its first byte that does not tells the rest.
  bool characters = false;
  for (std::size_t i = line.first_high; i < text.size();) {
    // Eight bytes of ASCII at a time.
    std::uint64_t word;
    if (i + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word & 0x8080808080808080u) == 0) {
        i += sizeof word;
        continue;
      }
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    // Umlauts and the like, without a call.
    if (byte >= 0xC2 && byte <= 0xDF && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      characters = true;
      i += 2;
      continue;
    }
    if (const std::size_t length = utf8_character_length(text.substr(i))) {
      characters = true;
      i += length;
      continue;
    }
    if (no_utf8_lines_.lines == 0) first_byte_ = byte;
    no_utf8_lines_.add(line.number);
    // German text tells them apart: the umlauts and sharp s of code page
    // 437 lie from 0x81 to 0x9A (and 0xE1), the small umlauts of Latin-1
    // and Windows-1252 from 0xE0 up; from 0xB0 to 0xDF lie line drawing
    // there and capitals here.
    if ((byte >= 0x80 && byte <= 0xAF) || byte == 0xE1)
      ++cp437_;
    else if (byte >= 0xE0)
      ++latin1_;
    return;
  }
  if (characters) utf8_lines_.add(line.number);
}

void EncodingCheck::take(const EncodingCheck& part, std::uint64_t line_offset) {
  if (no_utf8_lines_.lines == 0) first_byte_ = part.first_byte_;
  utf8_lines_.take(part.utf8_lines_, line_offset);
  no_utf8_lines_.take(part.no_utf8_lines_, line_offset);
  cp437_ += part.cp437_;
  latin1_ += part.latin1_;
}

void EncodingCheck::finish(Findings& findings) const {
  Finding finding;
  finding.file = CheckedFile::NewsSource;
  if (read_as_ == SourceCharset::Cp437) {
    // Code page 437 line drawing forms a UTF-8 character now and then, but
    // among bytes that form none.
    if (utf8_lines_.lines <= no_utf8_lines_.lines) return;
    finding.kind = FindingKind::Utf8ReadAsCp437;
    finding.line = utf8_lines_.first_line;
    finding.alike = utf8_lines_.lines - 1;
  } else {
    if (no_utf8_lines_.lines == 0) return;
    finding.kind = FindingKind::NotUtf8;
    finding.line = no_utf8_lines_.first_line;
    finding.alike = no_utf8_lines_.lines - 1;
    finding.byte = first_byte_;
    finding.looks_like = latin1_ > cp437_   ? LooksLike::Latin1
                         : cp437_ > latin1_ ? LooksLike::Cp437
                                            : LooksLike::Unknown;
  }
  findings.add(std::move(finding));
}

}  // namespace kx::news
