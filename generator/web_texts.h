// The console lines about the web files, in one place. The files' own fixed
// texts are the bulletins' (bulletin_texts.h).
#pragma once

#include <string_view>

#include "language/sysop_texts.h"

namespace kx::news::web_texts {

// Between the board's name and the title of the page and the feed.
inline constexpr std::string_view kTitleSeparator = " - ";

// Lines of the console, each looked up in the sysop's language where it is
// shown.
inline constexpr std::string_view kPageWritten =
    language::sysop_text_noop("HTML Datei erstellt und geschlossen");
inline constexpr std::string_view kFeedWritten =
    language::sysop_text_noop("Atom Datei erstellt und geschlossen");

// The failed steps, in the console's line about web files not written.
inline constexpr std::string_view kPreparing =
    language::sysop_text_noop("beim Vorbereiten der Web-Dateien");
inline constexpr std::string_view kReadingSource =
    language::sysop_text_noop("beim Lesen von news.txt");
inline constexpr std::string_view kReadingState =
    language::sysop_text_noop("beim Lesen der Feed-Daten");
inline constexpr std::string_view kCreatingPage =
    language::sysop_text_noop("beim Anlegen der HTML Datei");
inline constexpr std::string_view kSavingPage =
    language::sysop_text_noop("beim Schreiben der HTML Datei");
inline constexpr std::string_view kCreatingFeed =
    language::sysop_text_noop("beim Anlegen der Atom Datei");
inline constexpr std::string_view kSavingFeed =
    language::sysop_text_noop("beim Schreiben der Atom Datei");
inline constexpr std::string_view kSavingState =
    language::sysop_text_noop("beim Schreiben der Feed-Daten");

}  // namespace kx::news::web_texts
