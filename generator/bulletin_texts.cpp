#include "generator/bulletin_texts.h"

#include <algorithm>
#include <array>

#include "common/bulletin_frame.h"
#include "generator/program_title.h"

namespace kx::news {

namespace {

// The title and its tail centred in the footer box; what passes the box is
// cut, so that the box keeps the shape pex-host finds it by.
std::string centred_credit(std::string_view tail) {
  constexpr std::size_t kWidth = bulletin_frame::kFooterRule;
  std::string text = std::string(kProgramTitle) + " - " + std::string(tail);
  text.resize(std::min(text.size(), kWidth));
  const std::size_t left = (kWidth - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(kWidth - left - text.size(), ' ');
}

// "pt_BR" as HTML and XML name it: "pt-BR".
std::string language_tag(std::string_view code) {
  std::string tag(code);
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

}  // namespace

BulletinTexts::BulletinTexts(const language::Language& language)
    : months({
          // TRANSLATORS: the months' names in the date of a topic's header
          // box ("12 Mai 94"); three letters are usual, twelve the most.
          language.tr_in("month", "Jan"),
          language.tr_in("month", "Feb"),
          language.tr_in("month", "M\x84r"),
          language.tr_in("month", "Apr"),
          language.tr_in("month", "Mai"),
          language.tr_in("month", "Jun"),
          language.tr_in("month", "Jul"),
          language.tr_in("month", "Aug"),
          language.tr_in("month", "Sep"),
          language.tr_in("month", "Okt"),
          language.tr_in("month", "Nov"),
          language.tr_in("month", "Dez"),
      }),
      // TRANSLATORS: the last line of News.Asc, which waits for Enter.
      ascii_prompt(language.tr_in("closing prompt",
                                  "[ENTER] dr\x81"
                                  "cken zum weitermachen")),
      // TRANSLATORS: the last line of News.Ans, which waits for Enter; it has
      // always been English there.
      ansi_prompt(language.tr_in("coloured closing prompt", "Press [ENTER] to continue")),
      // TRANSLATORS: in the box at the end of both bulletins, behind
      // "KX-NEWS version 1.50 - "; at most 50 characters.
      credit(centred_credit(language.tr("News-Generator"))),
      web_language(language_tag(language.code())),
      // TRANSLATORS: the title of the web page and of the feed, behind the
      // board's name.
      web_title(language.tr_in("web title", "News")),
      // TRANSLATORS: the feed's author where the configuration names no
      // board.
      web_author(language.tr_in("web author", "Sysop")) {}

}  // namespace kx::news
