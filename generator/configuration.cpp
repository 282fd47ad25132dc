#include "generator/configuration.h"

namespace kx::news {
namespace {

enum class Effect { None, Colour, Switch, Charset, Web };

struct Key {
  std::string_view name;
  Effect effect;
  ColourSlot slot;
  std::string WebSettings::*web = nullptr;  // of a web key
};

// Tested in this order; no key is the beginning of another.
constexpr Key kKeys[] = {
    {"TOPFILENAME", Effect::None, {}},
    {"LOGOFILENAME", Effect::None, {}},
    {"GROSSBUCHSTABEN", Effect::Colour, UpperColour},
    {"KLEINBUCHSTABEN", Effect::Colour, LowerColour},
    {"ZAHLEN", Effect::Colour, DigitColour},
    {"SONSTIGE", Effect::Colour, OtherColour},
    {"UMLAUTE", Effect::Colour, UmlautColour},
    {"TEXTFARBE", Effect::Colour, TextColour},
    {"HILIGHT", Effect::Colour, HighlightColour},
    {"TOPICFARBE", Effect::Colour, TopicColour},
    {"DATUMFARBE", Effect::Colour, DateColour},
    {"COLOR", Effect::Switch, {}},
    {"ZEICHENSATZ", Effect::Charset, {}},
    {"ATOMFILENAME", Effect::Web, {}, &WebSettings::atom_file},
    {"HTMLFILENAME", Effect::Web, {}, &WebSettings::html_file},
    {"FEEDURL", Effect::Web, {}, &WebSettings::feed_url},
    {"BOARDNAME", Effect::Web, {}, &WebSettings::board_name},
};

struct ColourWord {
  std::string_view word;
  std::string_view sequence;
};

constexpr ColourWord kColourWords[] = {
    {"SCHWARZ", "\x1B[0;30m"}, {"ROT", "\x1B[0;31m"},      {"GRUEN", "\x1B[0;32m"},
    {"GELB", "\x1B[0;33m"},    {"BLAU", "\x1B[0;34m"},     {"MAGENTA", "\x1B[0;35m"},
    {"CYAN", "\x1B[0;36m"},    {"WEISS", "\x1B[0;37m"},    {"HSCHWARZ", "\x1B[1;30m"},
    {"HROT", "\x1B[1;31m"},    {"HGRUEN", "\x1B[1;32m"},   {"HGELB", "\x1B[1;33m"},
    {"HBLAU", "\x1B[1;34m"},   {"HMAGENTA", "\x1B[1;35m"}, {"HCYAN", "\x1B[1;36m"},
    {"HWEISS", "\x1B[1;37m"},
};

struct CharsetName {
  std::string_view name;
  SourceCharset charset;
};

constexpr CharsetName kCharsetNames[] = {
    {"CP437", SourceCharset::Cp437},
    {"UTF-8", SourceCharset::Utf8},
    {"UTF8", SourceCharset::Utf8},
};

// The value starts behind the one separator character that follows the key.
std::string_view value_of(std::string_view line, std::string_view key) {
  std::size_t column = key.size() + 1;
  return line.size() > column ? line.substr(column) : std::string_view{};
}

// Names, addresses and titles keep their letter case; the blanks that
// editors leave at either end are no part of them.
std::string trimmed(std::string_view value) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = value.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(value.substr(first, value.find_last_not_of(kBlanks) + 1 - first));
}

}  // namespace

void apply_configuration_line(Line line, Configuration& configuration) {
  ColourSettings& colours = configuration.colours;
  const Line as_written = line;
  upcase_config_text(line);
  for (const Key& key : kKeys) {
    if (!line.view().starts_with(key.name)) continue;
    if (key.effect == Effect::Web) {
      configuration.web.*key.web = trimmed(value_of(as_written, key.name));
      return;
    }
    ColourCode value{value_of(line, key.name)};
    upcase_config_text(value);
    if (key.effect == Effect::Colour) {
      for (const ColourWord& word : kColourWords) {
        if (value == word.word) {
          value.assign(word.sequence);
          break;
        }
      }
      colours[key.slot] = value;
    } else if (key.effect == Effect::Switch) {
      colours.char_class_colouring = value == "ON";
    } else if (key.effect == Effect::Charset) {
      configuration.source_charset = SourceCharset::Cp437;
      configuration.unknown_charset = true;
      for (const CharsetName& charset : kCharsetNames) {
        if (value == charset.name) {
          configuration.source_charset = charset.charset;
          configuration.unknown_charset = false;
        }
      }
    }
    return;
  }
}

Checked load_configuration(FileSystem& files, IoStatus& status, Console& console,
                           Configuration& configuration) {
  constexpr std::string_view kReading = "reading the configuration file";
  constexpr std::string_view kConsole = "writing to the console";
  configuration = Configuration{};
  Opened<InputFile> opened = files.open_for_reading(kConfigurationFileName);
  if (opened.error) {
    console.write_line("Keine Konfigurationdatei gefunden.");
    if (auto failure = guard(status, kConsole)) return failure;
    console.write_line("Es wird eine Standartconfiguration benutzt");
    return guard(status, kConsole);
  }
  SourceFile source(std::move(opened.file), status);
  Line line;
  for (;;) {
    bool end = source.at_end();
    if (auto failure = guard(status, kReading)) return failure;
    if (end) break;
    source.read_line(line);
    if (auto failure = guard(status, kReading)) return failure;
    apply_configuration_line(line, configuration);
  }
  source.close();
  if (auto failure = guard(status, "closing the configuration file")) return failure;
  // The value itself is not shown: it may hold any byte.
  if (configuration.unknown_charset) {
    console.write_line("Unbekannter ZEICHENSATZ, news.txt wird als CP437 gelesen");
    return guard(status, kConsole);
  }
  return std::nullopt;
}

}  // namespace kx::news
