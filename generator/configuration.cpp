/*
 * Reads the configuration line by line into a Configuration and then picks the bulletins' texts.
 * load_configuration resets the values and passes each line to apply_configuration_line, which
 * finds the key with key_of, cuts the value off with value_of and stores it, so a later line for
 * the same key replaces an earlier one. choose_bulletin_language needs the language read there, so
 * it comes after loading.
 */
#include "generator/configuration.h"

#include "generator/configuration_check.h"
#include "language/language.h"
#include "language/sysop_texts.h"

namespace kx::news {
namespace {

// Names, addresses and titles keep their letter case; the blanks that
// editors leave at either end are no part of them.
std::string trimmed(std::string_view value) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = value.find_first_not_of(kBlanks);
  // A value of blanks alone must end here: substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  return std::string(value.substr(first, value.find_last_not_of(kBlanks) + 1 - first));
}

}  // namespace

// Matches a prefix only, so COLORS=ON yields COLOR, whose value is then =ON and not ON. The
// pointer leads into the constant table and stays valid.
const ConfigurationKey* key_of(std::string_view upcased_line) {
  for (const ConfigurationKey& key : kConfigurationKeys) {
    if (upcased_line.starts_with(key.name)) return &key;
  }
  return nullptr;
}

std::string_view value_of(std::string_view line, const ConfigurationKey& key) {
  // For COLOR=ON this is 5 + 1 = 6, where ON starts. A line that ends with the key or its
  // separator has an empty value.
  const std::size_t column = key.name.size() + 1;
  return line.size() > column ? line.substr(column) : std::string_view{};
}

std::optional<std::string_view> colour_word_sequence(std::string_view value) {
  for (const ColourWord& word : kColourWords) {
    if (value == word.word) return word.sequence;
  }
  return std::nullopt;
}

std::optional<SourceCharset> charset_named(std::string_view value) {
  for (const CharsetName& charset : kCharsetNames) {
    if (value == charset.name) return charset.charset;
  }
  return std::nullopt;
}

void apply_configuration_line(Line line, Configuration& configuration, std::uint64_t number) {
  // Keys are matched in upper case, but web values and the language keep their case, so the line
  // is copied before it is changed in place.
  const Line as_written = line;
  upcase_config_text(line);
  const ConfigurationKey* key = key_of(line);
  if (key == nullptr) return;
  if (key->effect == SettingEffect::Web) {
    configuration.web.*key->web = trimmed(value_of(as_written, *key));
    return;
  }
  if (key->effect == SettingEffect::Language) {
    configuration.language = trimmed(value_of(as_written, *key));
    configuration.language_line = number;
    return;
  }
  ColourCode value{value_of(line, *key)};
  upcase_config_text(value);
  switch (key->effect) {
    case SettingEffect::Colour:
      // A colour word is replaced by its sequence, ROT by ESC[0;31m; anything else, an empty value
      // too, goes into the slot in upper case.
      if (auto sequence = colour_word_sequence(value)) value.assign(*sequence);
      configuration.colours[key->slot] = value;
      break;
    case SettingEffect::Switch:
      configuration.colours.char_class_colouring = value == kSwitchOn;
      break;
    case SettingEffect::Charset: {
      const std::optional<SourceCharset> charset = charset_named(value);
      // Both fields are set together, so a later line with a known set clears the flag of an
      // earlier unknown one.
      configuration.source_charset = charset.value_or(SourceCharset::Cp437);
      configuration.unknown_charset = !charset;
      break;
    }
    case SettingEffect::None:
    case SettingEffect::Web:
    case SettingEffect::Language:
      break;
  }
}

Checked load_configuration(FileSystem& files, IoStatus& status, Console& console,
                           Configuration& configuration, Findings* findings) {
  constexpr std::string_view kReading = "reading the configuration file";
  constexpr std::string_view kConsole = "writing to the console";
  configuration = Configuration{};
  Opened<InputFile> opened = files.open_for_reading(kConfigurationFileName);
  if (opened.error) {
    console.write_line(language::sysop_text("Keine Konfigurationdatei gefunden."));
    if (auto failure = guard(status, kConsole)) return failure;
    console.write_line(language::sysop_text("Es wird eine Standartconfiguration benutzt"));
    return guard(status, kConsole);
  }
  SourceFile source(std::move(opened.file), status);
  Line line;
  for (std::uint64_t number = 1;; ++number) {
    bool end = source.at_end();
    // The status is looked at before end is used, so a failed read is not taken for the end of the
    // file.
    if (auto failure = guard(status, kReading)) return failure;
    if (end) break;
    source.read_line(line);
    if (auto failure = guard(status, kReading)) return failure;
    apply_configuration_line(line, configuration, number);
    if (findings != nullptr) check_configuration_line(number, line, *findings);
  }
  source.close();
  if (auto failure = guard(status, "closing the configuration file")) return failure;
  // The value itself is not shown: it may hold any byte.
  if (configuration.unknown_charset) {
    console.write_line(
        language::sysop_text("Unbekannter ZEICHENSATZ, news.txt wird als CP437 gelesen"));
    return guard(status, kConsole);
  }
  return std::nullopt;
}

void choose_bulletin_language(Configuration& configuration, const std::vector<std::string>& folders,
                              Findings* findings) {
  language::LanguageChoice choice;
  if (!configuration.language.empty()) {
    if (const auto code = language::language_code(configuration.language)) {
      choice = language::load_language(*code, folders);
    } else {
      choice.problem = "no language";
    }
  }
  if (!choice.problem.empty() && findings != nullptr) {
    Finding finding;
    finding.file = CheckedFile::Configuration;
    finding.line = configuration.language_line;
    finding.kind = FindingKind::UnknownLanguage;
    finding.key = "SPRACHE";
    finding.text = configuration.language;
    findings->add(std::move(finding));
  }
  // Done on every path, so the texts are set even when no language was named or the named one has
  // a problem.
  configuration.texts = BulletinTexts(choice.language);
}

}  // namespace kx::news
