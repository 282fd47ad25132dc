#include "generator/configuration_check.h"

#include <algorithm>
#include <array>
#include <vector>

#include "generator/configuration.h"

namespace kx::news {
namespace {

constexpr char kEscape = '\x1B';
// UTF-8's byte-order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Says in so many words what any value but "ON" does.
constexpr std::string_view kSwitchOff = "OFF";

// The edit distance with swaps of neighbours, one step each.
std::size_t distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

// A letter, digit or sign of a word that begins a setting; the three
// upper-case umlauts are letters too.
bool in_word(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '_' || c == '-' ||
         byte == 0x8E || byte == 0x99 || byte == 0x9A;
}

std::string_view leading_word(std::string_view upcased) {
  std::size_t n = 0;
  while (n < upcased.size() && in_word(upcased[n])) ++n;
  return upcased.substr(0, n);
}

template <class Table, class Name>
std::vector<std::string_view> names_of(const Table& table, Name name) {
  std::vector<std::string_view> names;
  for (const auto& entry : table) names.push_back(name(entry));
  return names;
}

const std::vector<std::string_view>& key_names() {
  static const auto names =
      names_of(kConfigurationKeys, [](const ConfigurationKey& key) { return key.name; });
  return names;
}

const std::vector<std::string_view>& colour_words() {
  static const auto words =
      names_of(kColourWords, [](const ColourWord& word) { return word.word; });
  return words;
}

const std::vector<std::string_view>& charset_names() {
  static const auto names =
      names_of(kCharsetNames, [](const CharsetName& charset) { return charset.name; });
  return names;
}

// A value that only blanks or a second separator keep from being a colour
// word ("= WEISS") is that word.
std::string_view meant_colour(std::string_view value) {
  const std::size_t first = value.find_first_not_of(" =:\t");
  const std::size_t last = value.find_last_not_of(" \t");
  if (first != std::string_view::npos && last != std::string_view::npos && first <= last) {
    const std::string_view trimmed = value.substr(first, last + 1 - first);
    for (const ColourWord& word : kColourWords) {
      if (trimmed == word.word) return word.word;
    }
  }
  return nearest_word(value, colour_words());
}

}  // namespace

std::string_view nearest_word(std::string_view typed, std::span<const std::string_view> words) {
  // Short words are near only a letter off; longer ones two.
  constexpr std::size_t kFarthest = 2;
  std::string_view best;
  std::size_t best_distance = 0;
  for (std::string_view word : words) {
    // The lengths alone put such a word farther off than any near one, so it
    // is never the one returned: spared the whole distance.
    if (std::max(typed.size(), word.size()) - std::min(typed.size(), word.size()) > kFarthest)
      continue;
    const std::size_t d = distance(typed, word);
    if (best.empty() || d < best_distance) {
      best = word;
      best_distance = d;
    }
  }
  const std::size_t near = std::max(typed.size(), best.size()) >= 5 ? kFarthest : 1;
  return best_distance > 0 && best_distance <= near ? best : std::string_view{};
}

void check_configuration_line(std::uint64_t number, std::string_view line, Findings& findings) {
  // Some editors put a byte-order mark in front of the first line, where
  // the sysop cannot see it; a key behind it is no key in column 1.
  if (number == 1 && line.starts_with(kByteOrderMark)) {
    line.remove_prefix(kByteOrderMark.size());
    Line rest{line};
    upcase_config_text(rest);
    if (const ConfigurationKey* marked = key_of(rest.view());
        marked != nullptr && leading_word(rest.view()) == marked->name) {
      Finding finding;
      finding.file = CheckedFile::Configuration;
      finding.line = number;
      finding.kind = FindingKind::MarkedKey;
      finding.key = marked->name;
      findings.add(std::move(finding));
      return;
    }
  }
  Line upcased{line};
  upcase_config_text(upcased);
  const std::string_view text = upcased.view();
  auto tell = [&](FindingKind kind, std::string_view key, std::string_view written,
                  std::string_view meant) {
    Finding finding;
    finding.file = CheckedFile::Configuration;
    finding.line = number;
    finding.kind = kind;
    finding.key = key;
    finding.text = std::string(written);
    finding.meant = meant;
    findings.add(std::move(finding));
  };

  const ConfigurationKey* key = key_of(text);
  if (key == nullptr) {
    // A setting in any column but the first is ignored.
    const std::size_t indent = text.find_first_not_of(" \t");
    if (indent != 0 && indent != std::string_view::npos) {
      const std::string_view rest = text.substr(indent);
      if (const ConfigurationKey* indented = key_of(rest);
          indented != nullptr && leading_word(rest) == indented->name) {
        tell(FindingKind::IndentedKey, indented->name, "", "");
        return;
      }
    }
    // A word and "=" or ":" are a setting whatever the word; a word and a
    // space only when a key is near, since comments begin so too.
    const std::string_view word = leading_word(text);
    if (word.empty()) return;
    const std::string_view meant = nearest_word(word, key_names());
    const char separator = word.size() < text.size() ? text[word.size()] : '\0';
    if (separator == '=' || separator == ':' || !meant.empty())
      tell(FindingKind::UnknownKey, "", line.substr(0, word.size()), meant);
    return;
  }
  // A longer word that begins with a key is read as that key and a value.
  const std::string_view word = leading_word(text);
  if (word.size() > key->name.size() && in_word(text[key->name.size()])) {
    tell(FindingKind::UnknownKey, key->name, line.substr(0, word.size()),
         nearest_word(word, key_names()));
    return;
  }

  const std::string_view value = value_of(text, *key);
  const std::string_view written = value_of(line, *key);
  ColourCode slot{value};
  switch (key->effect) {
    case SettingEffect::Colour:
      if (value.empty() || colour_word_sequence(slot)) return;
      if (value.find(kEscape) == std::string_view::npos) {
        tell(FindingKind::NoColourWord, key->name, written, meant_colour(value));
      } else if (value.size() > ColourCode::capacity) {
        tell(FindingKind::LongValue, key->name, written, "");
      }
      return;
    case SettingEffect::Switch:
      if (value.empty() || slot == kSwitchOn || slot == kSwitchOff) return;
      tell(FindingKind::SwitchValue, key->name, written,
           nearest_word(value, std::array<std::string_view, 1>{kSwitchOn}));
      return;
    case SettingEffect::Charset:
      if (charset_named(slot)) return;
      tell(FindingKind::UnknownCharset, key->name, written, nearest_word(value, charset_names()));
      return;
    case SettingEffect::None:
    case SettingEffect::Web:
    case SettingEffect::Language:
      return;
  }
}

}  // namespace kx::news
