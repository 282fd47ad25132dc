// The optional configuration file "KX-News.CFG": lines that begin with one of
// its keys set the colour slots, the character-class switch and the character
// set of the news source.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "generator/bounded_text.h"
#include "generator/colour_settings.h"
#include "generator/console.h"
#include "generator/file_system.h"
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

// Applies one line of the file; lines that begin with no key change nothing.
void apply_configuration_line(Line line, Configuration& configuration);

// Sets the defaults, then reads the file if it can be opened; otherwise tells
// the console so. A failed read or close ends the run.
Checked load_configuration(FileSystem& files, IoStatus& status, Console& console,
                           Configuration& configuration);

}  // namespace kx::news
