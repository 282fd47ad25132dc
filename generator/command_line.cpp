/*
 * Turns the command line words into one request and builds the texts that answer help and version.
 * Nothing here prints or starts a run: parse_command_line only returns the choice, and the two
 * text functions return whole strings for the caller to write. No state is kept between calls.
 */
#include "generator/command_line.h"

#include <string_view>

#include "common/version.h"
#include "language/sysop_texts.h"

namespace kx::news {

Request parse_command_line(std::span<const char* const> words) {
  for (const char* word : words) {
    // A string_view must not be built from a null pointer, so a null word becomes an empty one,
    // which matches no request.
    const std::string_view text = word != nullptr ? word : "";
    if (text == "--help" || text == "-h") return Request::Help;
    if (text == "--version") return Request::Version;
    if (text == "--check") return Request::Check;
  }
  // Reached with no words at all or with none that matches exactly; case counts, so --HELP ends
  // here too.
  return Request::Run;
}

// The raw string ends at the first closing parenthesis directly followed by a double quote, so the
// text may hold either sign but not that pair.
std::string usage_text() {
  // TRANSLATORS: kx-news --help; lines of at most 79 columns.
  return language::sysop_text(R"(Usage: kx-news [--check | --help | --version]
Turns news.txt of the current folder into the bulletins News.Asc (CP437 text
with line-drawing frames) and News.Ans (the same with ANSI colours), with the
colours of the optional KX-News.CFG. Run it without arguments in the folder
that holds news.txt; any other argument is ignored. What it finds wrong in
either file (a key that is no key, a title too long for the screen, news in
another character set) is told on standard error, one line each, as
"news.txt:12: ..."; the bulletins are written all the same.

The bulletins are German unless KX-News.CFG names their language: SPRACHE=EN
for English. This console and the messages follow the locale (LANG,
LC_MESSAGES, LANGUAGE), German where it names no language that kx-news has
texts for. A language is a catalogue CODE/LC_MESSAGES/kx-news.mo among those
installed with kx-news; see the README to add one.

  --check      tells the same and writes nothing: exit status 0 when there is
               nothing to tell, 1 when there is
  -h, --help   this text, and nothing else is done
  --version    the version, and nothing else is done

Exit status: 0 when both bulletins were written, 31 when news.txt is missing,
32 when news.txt or KX-News.CFG is a bulletin too or a web file is in the way
(nothing written), 33 when only the console could not be written, 34 when only
a web file could not be, otherwise the error number of the failed file
operation (101: disk full).
See kx-news(1) for the formats of news.txt and KX-News.CFG and their limits.
)");
}

std::string version_text() { return "kx-news " + std::string(kVersion) + "\n"; }

}  // namespace kx::news
