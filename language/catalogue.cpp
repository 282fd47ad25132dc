/*
 * Turns the bytes of a .mo file into a map of CP437 texts and answers lookups in it. parse first
 * walks the tables, keeping views into the bytes and setting the header aside; only then, with the
 * character set and plural rule known from the header, does it convert and check each entry.
 * Damage to the tables refuses the whole file, while a translation that fails its checks is only
 * counted. A lookup builds its key in the same shape as parse and falls back to the texts it was
 * given.
 */
#include "language/catalogue.h"

#include <cstdint>
#include <optional>

#include "common/iconv_handle.h"

namespace kx::language {

namespace {

constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::size_t kHeaderSize = 28;
constexpr char kContextEnd = '\x04';

// The fixed part of a .mo file: numbers in the byte order its magic number
// is written in.
class MoBytes {
 public:
  explicit MoBytes(std::string_view bytes) : bytes_(bytes) {}

  // Must succeed before any other number is read, since it settles swapped_ for them all. The size
  // check also covers the header numbers that parse reads without a check of its own.
  bool read_order() {
    if (bytes_.size() < kHeaderSize) return false;
    if (number_at(0) == kMagic) return true;
    swapped_ = true;
    return number_at(0) == kMagic;
  }

  // Needs offset + 4 to lie within the bytes; it does not check. The most significant byte is
  // taken first: at offset + 3 in a little-endian file, so that DE 12 04 95 gives 0x950412DE, and
  // at offset in a swapped one.
  std::uint32_t number_at(std::size_t offset) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto byte = static_cast<unsigned char>(bytes_[offset + (swapped_ ? i : 3 - i)]);
      value = value << 8 | byte;
    }
    return value;
  }

  // The string of entry index of the table at table_offset: its length and
  // its offset; it must lie in the file with its NUL behind it.
  std::optional<std::string_view> string(std::uint32_t table_offset, std::uint32_t index) const {
    // Added in 64 bits so that a huge offset cannot wrap: 0xFFFFFFF0 with index 2 would be 0 in 32
    // bits and pass the check below.
    const std::uint64_t entry = std::uint64_t{table_offset} + std::uint64_t{index} * 8;
    if (entry + 8 > bytes_.size()) return std::nullopt;
    const std::uint64_t length = number_at(static_cast<std::size_t>(entry));
    const std::uint64_t offset = number_at(static_cast<std::size_t>(entry + 4));
    // The sum must be less than the size, not equal to it, because the NUL stands there: 3 bytes
    // at offset 28 need a byte 31.
    if (offset + length >= bytes_.size() || bytes_[offset + length] != '\0') return std::nullopt;
    return bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  }

 private:
  std::string_view bytes_;
  bool swapped_ = false;
};

// The value of a header field ("Plural-Forms: ..."), up to its line end.
std::optional<std::string_view> header_field(std::string_view header, std::string_view name) {
  std::size_t line = 0;
  while (line < header.size()) {
    const std::size_t end = std::min(header.find('\n', line), header.size());
    const std::string_view text = header.substr(line, end - line);
    // The colon must follow at once, so a longer field name that merely begins with name is passed
    // over.
    if (text.starts_with(name) && text.size() > name.size() && text[name.size()] == ':') {
      std::string_view value = text.substr(name.size() + 1);
      while (value.starts_with(' ')) value.remove_prefix(1);
      return value;
    }
    line = end + 1;
  }
  return std::nullopt;
}

// UTF-8 when the header, the field or the name is missing; "text/plain; charset=ISO-8859-1" gives
// "ISO-8859-1".
std::string charset_of(std::string_view header) {
  const auto type = header_field(header, "Content-Type");
  if (!type) return "UTF-8";
  const std::size_t at = type->find("charset=");
  if (at == std::string_view::npos) return "UTF-8";
  std::string_view name = type->substr(at + 8);
  name = name.substr(0, name.find_first_of("; \t"));
  return name.empty() ? "UTF-8" : std::string(name);
}

// The bytes that move the cursor or change the screen, in order.
std::string control_bytes(std::string_view text) {
  std::string controls;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Compared as unsigned: where char is signed, CP437's 0x81 would be negative and count as a
    // control byte.
    if (byte < 0x20 || byte == 0x7F) controls += c;
  }
  return controls;
}

std::vector<std::string_view> split_at_nul(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nul = text.find('\0', start);
    // Without a further NUL the count is huge and substr cuts it to the rest. So there is at least
    // one part, even for an empty text, and callers may use front() and back() unchecked.
    parts.push_back(text.substr(start, nul - start));
    if (nul == std::string_view::npos) return parts;
    start = nul + 1;
  }
}

}  // namespace

std::vector<std::string> format_fields(std::string_view text) {
  constexpr std::string_view kFlags = "-+ #0'";
  constexpr std::string_view kLengths = "hlLqjzt";
  constexpr std::string_view kConversions = "diouxXeEfFgGaAcspn";
  std::vector<std::string> fields;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    std::size_t end = i + 1;
    if (end < text.size() && text[end] == '%') {
      i = end;
      continue;
    }
    while (end < text.size() && kFlags.find(text[end]) != std::string_view::npos) ++end;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '*')) ++end;
    if (end < text.size() && text[end] == '.') {
      ++end;
      while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '*'))
        ++end;
    }
    while (end < text.size() && kLengths.find(text[end]) != std::string_view::npos) ++end;
    if (end < text.size() && kConversions.find(text[end]) != std::string_view::npos) {
      fields.emplace_back(text.substr(i, end + 1 - i));
      i = end;
    } else {
      // The '?' keeps a stray '%' apart from a real conversion, none of which contains one. Going
      // back to end - 1 has the byte that stopped the scan looked at again: "%5%d" gives "%5?" and
      // "%d".
      fields.push_back(std::string(text.substr(i, end - i)) + "?");
      i = end - 1;
    }
  }
  return fields;
}

Result<Catalogue> Catalogue::parse(std::string_view bytes) {
  if (bytes.size() > kMaxSize) {
    return Failure{"is larger than " + std::to_string(kMaxSize >> 20) + " MiB"};
  }
  MoBytes mo(bytes);
  if (!mo.read_order()) return Failure{"is no message catalogue (.mo file)"};
  // The upper half is the major revision: 0 and 1 are read, 0x00020000 gives 2 and is refused. The
  // lower half is not looked at.
  if (mo.number_at(4) >> 16 > 1) return Failure{"is a catalogue of a later format"};
  const std::uint32_t count = mo.number_at(8);
  const std::uint32_t originals = mo.number_at(12);
  const std::uint32_t translations = mo.number_at(16);

  struct Entry {
    std::string_view original;
    std::string_view translation;
  };
  std::vector<Entry> entries;
  std::string_view header;
  // The count needs no check beforehand: each round moves 8 bytes on in both tables, so one that
  // is too large ends where string() finds an entry outside the file.
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto original = mo.string(originals, i);
    const auto translation = mo.string(translations, i);
    if (!original || !translation) {
      return Failure{"is damaged: text " + std::to_string(i + 1) + " lies outside the file"};
    }
    // The entry with the empty original carries the header; it is no text and never reaches the
    // map.
    if (original->empty()) {
      header = *translation;
    } else {
      entries.push_back({*original, *translation});
    }
  }

  Catalogue catalogue;
  if (const auto forms = header_field(header, "Plural-Forms")) {
    auto rule = PluralRule::parse(*forms);
    if (!rule) return Failure{"has a Plural-Forms that " + rule.error()};
    catalogue.plural_rule_ = std::move(rule.value());
  }
  const std::string charset = charset_of(header);
  // The originals are the code's own texts, which CP437 holds exactly.
  IconvHandle exact = open_iconv("CP437", charset.c_str());
  // Only translations may be approximated. Originals become keys and have to match the caller's
  // bytes.
  IconvHandle nearest = open_iconv("CP437//TRANSLIT", charset.c_str());
  if (!exact || !nearest) return Failure{"is written in " + charset + ", which iconv cannot read"};

  for (const Entry& entry : entries) {
    std::string original;
    if (!convert_all(exact, entry.original, original)) {
      ++catalogue.left_out_;
      continue;
    }
    // "context \x04 text", where the text has a context.
    const std::size_t context_end = original.find(kContextEnd);
    // A view into original, like the forms split from it, so original must stay unchanged until
    // the key is cut from it below.
    const std::string_view own_text = context_end == std::string::npos
                                          ? std::string_view(original)
                                          : std::string_view(original).substr(context_end + 1);
    const std::vector<std::string_view> originals_forms = split_at_nul(own_text);
    std::vector<std::string> forms;
    bool usable = true;
    for (const std::string_view form : split_at_nul(entry.translation)) {
      std::string text;
      if (!convert_all(nearest, form, text)) usable = false;
      forms.push_back(std::move(text));
    }
    // Each form holds the fields of the original's last form; a plural
    // form may also name no number at all ("one topic").
    const std::string_view model = originals_forms.back();
    const auto fields = format_fields(model);
    const std::string controls = control_bytes(model);
    for (const std::string& form : forms) {
      const auto own = format_fields(form);
      if (control_bytes(form) != controls ||
          (own != fields && !(originals_forms.size() > 1 && own.empty()))) {
        usable = false;
      }
    }
    // A text with one form must not get several, nor the reverse, and several must be as many as
    // the plural rule has: plural_text indexes by that rule.
    if (!usable || forms.empty() || (originals_forms.size() > 1) != (forms.size() > 1) ||
        (forms.size() > 1 && forms.size() != catalogue.plural_rule_.forms())) {
      ++catalogue.left_out_;
      continue;
    }
    // The context with its mark, then the first form alone: "%zu Thema\0%zu Themen" is 20 bytes
    // without a context, so 20 - 20 + 9 leaves "%zu Thema". A later entry with the same key
    // replaces the earlier one.
    const std::size_t key_size = original.size() - own_text.size() + originals_forms.front().size();
    catalogue.translations_[original.substr(0, key_size)] = std::move(forms);
  }
  return catalogue;
}

namespace {

std::string key_of(std::string_view context, std::string_view original) {
  if (context.empty()) return std::string(original);
  std::string key(context);
  key += kContextEnd;
  key += original;
  return key;
}

}  // namespace

// The result points into this catalogue or is original itself, so it lives no longer than the one
// it came from. An entry with plural forms is not given here.
std::string_view Catalogue::text(std::string_view context, std::string_view original) const {
  const auto found = translations_.find(key_of(context, original));
  if (found == translations_.end() || found->second.size() != 1) return original;
  return found->second.front();
}

std::string_view Catalogue::plural_text(std::string_view context, std::string_view singular,
                                        std::string_view plural, unsigned long n) const {
  const auto found = translations_.find(key_of(context, singular));
  if (found == translations_.end() || found->second.size() < 2) return n == 1 ? singular : plural;
  // Not checked against the size: this relies on form_of staying below forms(), the number of
  // forms parse demanded.
  return found->second[plural_rule_.form_of(n)];
}

}  // namespace kx::language
