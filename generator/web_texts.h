// The fixed texts of the web files and of the console lines about them, in
// one place, so that they can be given in another language.
#pragma once

#include <string_view>

namespace kx::news::web_texts {

// The language of the texts of both files, as HTML and XML name it.
inline constexpr std::string_view kLanguage = "de";
// The page's and the feed's title: the board's name and this, or this alone.
inline constexpr std::string_view kTitle = "News";
inline constexpr std::string_view kTitleSeparator = " - ";
// The feed's author without a board name.
inline constexpr std::string_view kAuthor = "Sysop";

inline constexpr std::string_view kPageWritten = "HTML Datei erstellt und geschlossen";
inline constexpr std::string_view kFeedWritten = "Atom Datei erstellt und geschlossen";
// In front of "Fehler NNN " and the failed step.
inline constexpr std::string_view kNotWritten = "Web-Dateien nicht geschrieben: ";
inline constexpr std::string_view kError = "Fehler ";

// The failed steps.
inline constexpr std::string_view kPreparing = "beim Vorbereiten der Web-Dateien";
inline constexpr std::string_view kReadingSource = "beim Lesen von news.txt";
inline constexpr std::string_view kReadingState = "beim Lesen der Feed-Daten";
inline constexpr std::string_view kCreatingPage = "beim Anlegen der HTML Datei";
inline constexpr std::string_view kSavingPage = "beim Schreiben der HTML Datei";
inline constexpr std::string_view kCreatingFeed = "beim Anlegen der Atom Datei";
inline constexpr std::string_view kSavingFeed = "beim Schreiben der Atom Datei";
inline constexpr std::string_view kSavingState = "beim Schreiben der Feed-Daten";

}  // namespace kx::news::web_texts
