#include "generator/html_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "generator/testing/string_sink.h"

namespace kx::news {
namespace {

std::string html_of(std::string_view ansi, std::size_t piece = 0,
                    int base = HtmlScreen::kPlainSpan) {
  const Opened<WebText> text = WebText::open();
  EXPECT_EQ(text.error, 0);
  testing::StringSink out;
  {
    HtmlScreen screen(*text.file, out, base);
    // Cut into pieces, so that a sequence may be split between writes.
    if (piece == 0) piece = ansi.size() + 1;
    for (std::size_t i = 0; i < ansi.size(); i += piece) screen.write(ansi.substr(i, piece));
    screen.finish();
  }
  return out.bytes;
}

TEST(HtmlScreen, ColoursBecomeClassesAndOnlyColoursShow) {
  struct Case {
    std::string_view ansi;
    std::string_view html;
  } cases[] = {
      {"plain\r\n", "plain\n"},
      {"\x1B[1;34mblue\x1B[0m grey", "<span class=f12>blue</span> grey"},
      {"\x1B[32mgreen \x1B[1mbright\x1B[22m",
       "<span class=f2>green </span><span "
       "class=f10>bright</span>"},
      {"\x1B[44;33mon blue\x1B[7mreverse",
       "<span class=\"f3 b4\">on blue</span><span "
       "class=\"f4 b3\">reverse</span>"},
      // One sequence met in two states: bright green, then plain green.
      {"\x1B[1m\x1B[32ma\x1B[0m\x1B[32mb\x1B[1m\x1B[32mc",
       "<span class=f10>a</span><span class=f2>b</span><span class=f10>c</span>"},
      // Codes that change nothing shown leave no empty span behind.
      {"\x1B[31m\x1B[0;37mx", "x"},
      // Cursor moves, clearing and sequences of another kind show nothing.
      {"\x1B[40m\x1B[2Ja\x1B[s\x1B[ub\x1B[255Dc\x1B"
       "7d\x1B[?25le",
       "abcde"},
      // Text is escaped; control bytes are the glyphs of a DOS screen.
      {"<&>\"\x01\x7F\x84", "&lt;&amp;&gt;&quot;\xE2\x98\xBA\xE2\x8C\x82\xC3\xA4"},
      {"a\tb\t\tc", "a       b               c"},
      // A sequence cut off by a byte that cannot be in it ends there; an
      // escape begins a new one.
      {"\x1B[1\x07x", "x"},
      {"\x1B[\x1B[32m4m", "<span class=f2>4m</span>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(html_of(c.ansi), c.html) << c.ansi;
    EXPECT_EQ(html_of(c.ansi, 1), c.html) << c.ansi;
  }
}

// An empty colour slot is written as an empty text.
TEST(HtmlScreen, AnEmptyTextWritesNothing) {
  const Opened<WebText> text = WebText::open();
  testing::StringSink out;
  HtmlScreen screen(*text.file, out);
  screen.write("a");
  screen.write("");
  screen.write_whole("");
  screen.finish();
  EXPECT_EQ(out.bytes, "a");
}

TEST(HtmlScreen, RowsWrapAtEightyColumnsAsOnTheCallersTerminal) {
  EXPECT_EQ(html_of(std::string(80, 'a') + "\r\n"), std::string(80, 'a') + "\n");
  EXPECT_EQ(html_of(std::string(81, 'a')), std::string(80, 'a') + "\na");
  EXPECT_EQ(html_of(std::string(78, 'a') + "\tb"),
            std::string(80, 'a').replace(78, 2, "  ") + "\nb");
  // Escape sequences take no column.
  EXPECT_EQ(html_of("\x1B[1;33m" + std::string(80, 'a') + "\x1B[0m" + "b"),
            "<span class=f11>" + std::string(80, 'a') + "</span>\nb");
}

// A space shows only its background: it goes with the text behind it on
// its row, else with the text before it, where the backgrounds agree.
TEST(HtmlScreen, SpacesGoWithTheTextAroundThemWhereTheBackgroundIsTheSame) {
  struct Case {
    std::string_view ansi;
    std::string_view html;
  } cases[] = {
      {"\x1B[1;37mA\x1B[1;33m \x1B[1;37mB", "<span class=f15>A B</span>"},
      {"\x1B[1;37mA\x1B[1;33m \x1B[35m:", "<span class=f15>A</span><span class=f13> :</span>"},
      // At the end of a row they stay with the text before them.
      {"\x1B[1;37mA\x1B[1;33m  \r\nb", "<span class=f15>A  \n</span><span class=f11>b</span>"},
      // Not into another background, nor in reverse, where the space shows
      // its foreground.
      {"\x1B[1;37mA\x1B[44m \x1B[40mB",
       "<span class=f15>A</span><span class=\"f15 b4\"> </span><span class=f15>B</span>"},
      {"\x1B[32mA\x1B[7m \x1B[27mB",
       "<span class=f2>A</span><span class=\"f0 b2\"> </span><span class=f2>B</span>"},
      {"a\x1B[44m  \x1B[1;37m x", "a<span class=\"f15 b4\">   x</span>"},
      // A tab is spaces as well.
      {"\x1B[1;37mA\x1B[1;33m\t\x1B[1;37mB", "<span class=f15>A       B</span>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(html_of(c.ansi), c.html) << c.ansi;
    EXPECT_EQ(html_of(c.ansi, 1), c.html) << c.ansi;
  }
}

// The screen's base colour needs no span: the page puts the whole screen in
// it, and only the other colours are marked.
TEST(HtmlScreen, TextInTheBaseColourHasNoSpan) {
  const int yellow = HtmlScreen::span_of({3, 0, true, false});
  EXPECT_EQ(html_of("\x1B[1;37mH\x1B[1;33mallo \x1B[0mgrau", 0, yellow),
            "<span class=f15>H</span>allo <span class=f7>grau</span>");
  EXPECT_EQ(HtmlScreen::open_tag(yellow), "<span class=f11>");
}

// No span reaches across the start of a topic, and a part of the bulletin
// made without knowing the colours it begins with is as the whole made in
// one go, or tells that it must be made again.
TEST(HtmlScreen, APartBegunWithoutItsColoursIsSettledOrMadeAgain) {
  const Opened<WebText> text = WebText::open();
  const std::string first = "\x1B[1;34mframe\r\n\x1B[1;33mtext ";
  const std::string second = "\x1B[1;34mframe\r\n\x1B[33mtext\r\n";
  for (std::string_view carried : {"", "\x1B[44m", "\x1B[7m", "\x1B[0m"}) {
    const std::string ending = first + std::string(carried) + "\r\n";
    testing::StringSink whole;
    HtmlScreen::Attributes after_first;
    {
      HtmlScreen screen(*text.file, whole);
      screen.write(ending);
      screen.end_spans();
      after_first = screen.attributes();
      screen.write(second);
      screen.finish();
    }
    testing::StringSink parts;
    HtmlScreen screen(*text.file, parts);
    screen.write(ending);
    screen.finish();
    ASSERT_EQ(screen.attributes(), after_first);
    screen.begin_unsettled();
    screen.write(second);
    screen.end_spans();
    const bool settled = screen.settle(after_first);
    // The second part sets its foreground and boldness before any text,
    // but not its background: one carried in makes it be made again.
    EXPECT_EQ(settled, carried == "" || carried == "\x1B[0m") << carried;
    if (settled) {
      screen.finish();
      EXPECT_EQ(parts.bytes, whole.bytes) << carried;
      // Bold came from the first part: the second's "33" is bright.
      EXPECT_EQ(screen.attributes(), (HtmlScreen::Attributes{3, 0, true, false}));
    }
  }
}

}  // namespace
}  // namespace kx::news
