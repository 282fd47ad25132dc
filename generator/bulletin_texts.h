// The fixed texts of the bulletins and the web files, in the language that
// KX-News.CFG names (SPRACHE), not the one of whoever runs kx-news: German
// unless told. Each is CP437, as the bulletins carry it.
#pragma once

#include <string>
#include <string_view>

#include "generator/date_normaliser.h"
#include "language/language.h"

namespace kx::news {

struct BulletinTexts {
  // German.
  BulletinTexts() : BulletinTexts(language::Language()) {}
  explicit BulletinTexts(const language::Language& language);

  MonthNames months;
  // The closing prompts of News.Asc and News.Ans, which wait for Enter.
  std::string ascii_prompt;
  std::string ansi_prompt;
  // The line inside the footer box: the program's title and what it is,
  // centred in the box.
  std::string credit;
  // The language of the web files as HTML and XML name it ("de", "pt-BR").
  std::string web_language;
  // The web page's and the feed's title (behind the board's name).
  std::string web_title;
  // The feed's author where the configuration names no board.
  std::string web_author;
};

}  // namespace kx::news
