#include "generator/html_page.h"

#include "generator/program_title.h"
#include "generator/web_texts.h"

namespace kx::news {

// The sixteen colours of a PC's text screen (f0 to f15; f8 to f15 are the
// bright ones that bold gives), and its eight backgrounds (b0 to b7). The
// fonts come first that draw the line-drawing characters of the frames as
// wide as the letters.
const std::string_view kScreenStyle =
    ".kx-news{display:inline-block;box-sizing:content-box;width:80ch;margin:0;padding:1ch;"
    "background:#000;color:#aaa;white-space:pre;overflow-x:auto;font-size:16px;line-height:1.15;"
    "font-family:\"DejaVu Sans Mono\",\"Cascadia Mono\",Consolas,\"Noto Sans Mono\","
    "\"Liberation Mono\",\"Lucida Console\",Menlo,monospace;font-variant-ligatures:none}\n"
    ".kx-news .f0{color:#000}.kx-news .f1{color:#a00}.kx-news .f2{color:#0a0}"
    ".kx-news .f3{color:#a50}.kx-news .f4{color:#00a}.kx-news .f5{color:#a0a}"
    ".kx-news .f6{color:#0aa}.kx-news .f7{color:#aaa}\n"
    ".kx-news .f8{color:#555}.kx-news .f9{color:#f55}.kx-news .f10{color:#5f5}"
    ".kx-news .f11{color:#ff5}.kx-news .f12{color:#55f}.kx-news .f13{color:#f5f}"
    ".kx-news .f14{color:#5ff}.kx-news .f15{color:#fff}\n"
    ".kx-news .b1{background:#a00}.kx-news .b2{background:#0a0}.kx-news .b3{background:#a50}"
    ".kx-news .b4{background:#00a}.kx-news .b5{background:#a0a}.kx-news .b6{background:#0aa}"
    ".kx-news .b7{background:#aaa}\n";

void write_page_head(const PageHead& head, const WebText& text, TextSink& out) {
  out.write("<!DOCTYPE html>\n<html lang=\"");
  out.write(head.language);
  out.write(
      "\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"");
  out.write(kProgramTitle);
  out.write("\">\n<title>");
  text.write(head.title, out);
  out.write("</title>\n");
  if (!head.feed_href.empty()) {
    out.write("<link rel=\"alternate\" type=\"application/atom+xml\" title=\"");
    text.write(head.title, out);
    out.write("\" href=\"");
    text.write(head.feed_href, out);
    out.write("\">\n");
  }
  out.write("<style>\nbody{margin:0;background:#000}\n");
  out.write(kScreenStyle);
  out.write("</style>\n</head>\n<body>\n");
  out.write(kPageMark);
  // The parser drops a line end right behind the tag: the screen's first
  // row may be empty.
  out.write("\n<pre class=\"kx-news\">\n");
  if (head.screen_span != HtmlScreen::kPlainSpan) out.write(HtmlScreen::open_tag(head.screen_span));
}

void write_page_tail(const PageHead& head, TextSink& out) {
  if (head.screen_span != HtmlScreen::kPlainSpan) out.write(HtmlScreen::kCloseTag);
  out.write("</pre>\n");
  out.write(kPageEndMark);
  out.write("\n</body>\n</html>\n");
}

}  // namespace kx::news
