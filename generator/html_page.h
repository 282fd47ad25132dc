// The web page of the bulletin: a whole HTML document whose body holds the
// screen (html_screen.h) between two marks, "<!-- kx-news -->" and
// "<!-- /kx-news -->", so that a web front can take that part into a page
// of its own. The colours are classes of the element of class "kx-news";
// the page has no script.
#pragma once

#include <string_view>

#include "generator/html_screen.h"
#include "generator/text_sink.h"
#include "generator/web_text.h"

namespace kx::news {

inline constexpr std::string_view kPageMark = "<!-- kx-news -->";
inline constexpr std::string_view kPageEndMark = "<!-- /kx-news -->";

// The style rules of the screen, for a web front that takes the marked part.
extern const std::string_view kScreenStyle;

struct PageHead {
  std::string_view title;                    // code page 437
  std::string_view feed_href;                // code page 437; none when empty
  std::string_view language;                 // as HTML names it: "de", "en"
  int screen_span = HtmlScreen::kPlainSpan;  // the colour the screen's text shows in without a span
};

// Everything in front of the screen's text.
void write_page_head(const PageHead& head, const WebText& text, TextSink& out);
// Everything behind it.
void write_page_tail(const PageHead& head, TextSink& out);

}  // namespace kx::news
