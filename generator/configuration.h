// The optional configuration file "KX-News.CFG": lines that begin with one of
// its keys set the colour slots, the character-class switch, the character
// set of the news source, the web files and the bulletins' language.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/bounded_text.h"
#include "generator/bulletin_texts.h"
#include "generator/colour_settings.h"
#include "generator/console.h"
#include "generator/file_system.h"
#include "generator/findings.h"
#include "generator/source_file.h"

namespace kx::news {

inline constexpr std::string_view kConfigurationFileName = "KX-News.CFG";

// How "news.txt" is written. Code page 437 is read as it stands; UTF-8 is
// turned into code page 437 before any rule sees a line.
enum class SourceCharset { Cp437, Utf8 };

// The web files that a run writes beside the bulletins, when the
// configuration names them; values as the sysop wrote them, spaces at
// either end taken off.
struct WebSettings {
  std::string atom_file;   // ATOMFILENAME: the feed
  std::string html_file;   // HTMLFILENAME: the page
  std::string feed_url;    // FEEDURL: where the feed is published
  std::string board_name;  // BOARDNAME: in the titles, and the feed's author
  bool wanted() const { return !atom_file.empty() || !html_file.empty(); }
};

struct Configuration {
  ColourSettings colours;
  WebSettings web;
  SourceCharset source_charset = SourceCharset::Cp437;
  // The last ZEICHENSATZ line named a set that the generator does not read;
  // the source is read as code page 437 then.
  bool unknown_charset = false;
  // The bulletins' language as the last SPRACHE line names it ("EN"), blanks
  // at either end taken off, and that line's number; empty: German.
  std::string language;
  std::uint64_t language_line = 0;
  // The fixed texts in that language, once choose_bulletin_language chose.
  BulletinTexts texts;
};

// Upper-cases a - z and the three umlauts in place; every other byte stays.
template <std::size_t N>
std::string_view upcase_config_text(BoundedText<N>& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'a' && c <= 'z')
      c = static_cast<unsigned char>(c - 0x20);
    else if (c == 0x84)
      c = 0x8E;  // a umlaut
    else if (c == 0x94)
      c = 0x99;  // o umlaut
    else if (c == 0x81)
      c = 0x9A;  // u umlaut
    text[i] = static_cast<char>(c);
  }
  return text.view();
}

// What a key's value sets.
enum class SettingEffect { None, Colour, Switch, Charset, Web, Language };

struct ConfigurationKey {
  std::string_view name;
  SettingEffect effect;
  ColourSlot slot;                          // of a colour key
  std::string WebSettings::*web = nullptr;  // of a web key
};

// Tested in this order; no key is the beginning of another.
inline constexpr ConfigurationKey kConfigurationKeys[] = {
    {"TOPFILENAME", SettingEffect::None, {}},
    {"LOGOFILENAME", SettingEffect::None, {}},
    {"GROSSBUCHSTABEN", SettingEffect::Colour, UpperColour},
    {"KLEINBUCHSTABEN", SettingEffect::Colour, LowerColour},
    {"ZAHLEN", SettingEffect::Colour, DigitColour},
    {"SONSTIGE", SettingEffect::Colour, OtherColour},
    {"UMLAUTE", SettingEffect::Colour, UmlautColour},
    {"TEXTFARBE", SettingEffect::Colour, TextColour},
    {"HILIGHT", SettingEffect::Colour, HighlightColour},
    {"TOPICFARBE", SettingEffect::Colour, TopicColour},
    {"DATUMFARBE", SettingEffect::Colour, DateColour},
    {"COLOR", SettingEffect::Switch, {}},
    {"ZEICHENSATZ", SettingEffect::Charset, {}},
    {"ATOMFILENAME", SettingEffect::Web, {}, &WebSettings::atom_file},
    {"HTMLFILENAME", SettingEffect::Web, {}, &WebSettings::html_file},
    {"FEEDURL", SettingEffect::Web, {}, &WebSettings::feed_url},
    {"BOARDNAME", SettingEffect::Web, {}, &WebSettings::board_name},
    {"SPRACHE", SettingEffect::Language, {}},
};

// The value that switches class colouring on; any other switches it off.
inline constexpr std::string_view kSwitchOn = "ON";

struct ColourWord {
  std::string_view word;
  std::string_view sequence;
};

inline constexpr ColourWord kColourWords[] = {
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

inline constexpr CharsetName kCharsetNames[] = {
    {"CP437", SourceCharset::Cp437},
    {"UTF-8", SourceCharset::Utf8},
    {"UTF8", SourceCharset::Utf8},
};

// The key an upper-cased line begins with, or none.
const ConfigurationKey* key_of(std::string_view upcased_line);
// The value of a line that begins with key: everything behind the one
// separator character that follows the key.
std::string_view value_of(std::string_view line, const ConfigurationKey& key);
// The sequence of an upper-cased value that is a colour word.
std::optional<std::string_view> colour_word_sequence(std::string_view value);
// The character set an upper-cased value names.
std::optional<SourceCharset> charset_named(std::string_view value);

// Applies line number of the file; lines that begin with no key change
// nothing.
void apply_configuration_line(Line line, Configuration& configuration, std::uint64_t number = 0);

// Sets the defaults, then reads the file if it can be opened; otherwise tells
// the console so. A failed read or close ends the run. With findings, each
// line is checked as well.
Checked load_configuration(FileSystem& files, IoStatus& status, Console& console,
                           Configuration& configuration, Findings* findings = nullptr);

// Gives the configuration the texts of the language it names, from the
// catalogues in folders. A language without texts is German; with findings,
// its SPRACHE line is told.
void choose_bulletin_language(Configuration& configuration, const std::vector<std::string>& folders,
                              Findings* findings = nullptr);

}  // namespace kx::news
