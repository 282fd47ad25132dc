/*
 * Turns Finding records into the lines the sysop reads. report takes them in order, describe puts
 * file and line number in front, and what picks the sentence by the finding's kind, handing the
 * longer cases to functions of their own. Those share small helpers that mask, quote and count,
 * and put values into the places of a message text by position. Nothing is kept between calls.
 */
#include "generator/finding_report.h"

#include <cstdio>
#include <string_view>

#include "common/screen_columns.h"
#include "generator/body_line.h"
#include "generator/bulletin_mode.h"
#include "generator/configuration.h"
#include "generator/date_normaliser.h"
#include "generator/generator_run.h"
#include "generator/topic_pass.h"
#include "language/language.h"
#include "language/sysop_texts.h"

namespace kx::news {
namespace {

using screen_width::kLineColumns;

std::string_view name_of(CheckedFile file) {
  return file == CheckedFile::Configuration ? kConfigurationFileName : kNewsSourceName;
}

// A text of the sysop's as it may reach a terminal: no control bytes, no
// bytes that a terminal of another character set takes for some.
std::string shown(std::string_view text) {
  constexpr std::size_t kMost = 32;
  std::string out;
  for (char c : text.substr(0, kMost)) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab and line end turn into "?" too, so a value cannot break the one line its finding has.
    // 0x7F is the delete control and is masked as well, though it is ASCII.
    out.push_back(byte >= 0x20 && byte < 0x7F ? c : '?');
  }
  if (text.size() > kMost) out += "...";
  return out;
}

std::string quoted(std::string_view text) { return "\"" + shown(text) + "\""; }

std::string number(std::uint64_t n) { return std::to_string(n); }

using language::filled;
using language::sysop_text;
using language::sysop_text_n;
using language::with_number;

std::string characters(std::size_t n) {
  return with_number(sysop_text_n("%zu character", "%zu characters", n), n);
}

std::string alike(const Finding& finding) {
  // alike counts the lines beyond the finding's own. With 0 the phrase is empty and leaves no
  // trace in the sentence around it, which is why the comma belongs to the phrase.
  if (finding.alike == 0) return "";
  // TRANSLATORS: behind what a finding tells of a line, when more lines
  // below it have the same.
  return with_number(
      sysop_text_n(", here and in %zu more line", ", here and in %zu more lines", finding.alike),
      finding.alike);
}

std::string hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// The colour words of the plain colours; each has a bright one with "H".
std::string plain_colour_words() {
  std::string words;
  for (const ColourWord& word : kColourWords) {
    // The H alone does not drop a word: what follows it must be a colour word as well. A plain
    // colour whose own name began with H would stay in the list.
    if (word.word.starts_with('H') && colour_word_sequence(word.word.substr(1))) continue;
    if (!words.empty()) words += ", ";
    words += word.word;
  }
  return words;
}

// ": meant WORD?", or nothing.
std::string meant(const Finding& finding) {
  if (finding.meant.empty()) return "";
  return filled(sysop_text(": meant %s?"), {finding.meant});
}

std::string unknown_key(const Finding& finding) {
  const std::string text = shown(finding.text);
  const std::string key(finding.key);
  const std::string near(finding.meant);
  // TRANSLATORS: a line of KX-News.CFG that begins with a word that is no
  // key; the first %s is that word, "meant %s" the key near it.
  if (!finding.key.empty()) {
    // Four sentences from two questions: whether the line is still read as a key despite its wrong
    // word (key is set), and whether a known key is near (meant is set). The values stand in the
    // order of the %s, so a reworded sentence needs its list checked.
    if (finding.meant.empty())
      return filled(sysop_text("%s: no such key: the line is read as %s followed by a value"),
                    {text, key});
    return filled(
        sysop_text("%s: meant %s? No such key: the line is read as %s followed by a value"),
        {text, near, key});
  }
  if (finding.meant.empty())
    return filled(
        sysop_text("%s: no such key, so the line sets nothing (kx-news(1) lists the keys)"),
        {text});
  return filled(sysop_text("%s: meant %s? No such key, so the line sets nothing"), {text, near});
}

// "KEY: "value" fault", for a value that the key takes as it stands.
std::string value_fault(const Finding& finding, std::string_view fault) {
  // fault goes on behind the quoted value, so it begins with a verb, as in "leaves class colouring
  // off". Only the value passes through shown; the key goes in as it is.
  return std::string(finding.key) + ": " + quoted(finding.text) + " " + std::string(fault);
}

std::string no_colour_word(const Finding& finding) {
  const std::string text =
      value_fault(finding, sysop_text("is no colour word, so News.Ans shows it as text"));
  // With nothing near, the list of words is the help. This return also guards the search below:
  // find of an empty word succeeds at position 0 in any text, and the advice would be to write the
  // key with nothing behind it.
  if (finding.meant.empty())
    return text + filled(sysop_text(": the colour words are %s, and each with H in front for the "
                                    "bright one"),
                         {plain_colour_words()});
  // Only blanks or a second separator stand around the word meant.
  Line upcased{finding.text};
  upcase_config_text(upcased);
  // The right word is in the value, so its spelling is not the trouble: hence the full KEY=WORD to
  // copy. A misspelt word falls through to the plain "meant" question.
  if (upcased.view().find(finding.meant) != std::string_view::npos)
    return text + filled(sysop_text(": write %s (the value is all behind the one separator, blanks "
                                    "included)"),
                         {std::string(finding.key) + "=" + std::string(finding.meant)});
  return text + meant(finding);
}

std::string wide_header(const Finding& finding) {
  const std::size_t ascii = finding.columns[static_cast<std::size_t>(BulletinMode::Ascii)];
  const std::size_t ansi = finding.columns[static_cast<std::size_t>(BulletinMode::Ansi)];
  // Columns beyond the screen, 0 for a box that fits. The numbers are unsigned, so without the
  // check a box one column below the limit would give a huge excess.
  const auto over = [](std::size_t columns) {
    return columns > kLineColumns ? columns - kLineColumns : 0;
  };
  // The larger excess counts, as one title serves both bulletins. If News.Ans is over by 3 and
  // News.Asc by 1, the sentence asks for 3 characters and the end adds " (1 for News.Asc alone)";
  // with equal excess nothing is added.
  const std::size_t most = std::max(over(ascii), over(ansi));
  // TRANSLATORS: the numbers of columns in each bulletin, the columns of the
  // screen, and how many characters ("3 characters") the title must lose.
  std::string text = filled(sysop_text("the title's header box takes %s columns in News.Ans and "
                                       "%s in News.Asc, but %s fit on the caller's screen: "
                                       "shorten title or date by %s"),
                            {number(ansi), number(ascii), number(kLineColumns), characters(most)});
  if (over(ascii) == 0) return text + sysop_text(" (News.Asc fits as it is)");
  if (over(ansi) == 0) return text + sysop_text(" (News.Ans fits as it is)");
  if (over(ascii) != over(ansi))
    text += filled(sysop_text(" (%s for %s alone)"),
                   {number(std::min(over(ascii), over(ansi))),
                    over(ascii) < over(ansi) ? "News.Asc" : "News.Ans"});
  return text;
}

std::string not_utf8(const Finding& finding) {
  // TRANSLATORS: the first %s is a byte (0xFC), the second what alike
  // tells of more lines.
  const std::string text =
      filled(sysop_text("byte %s is no UTF-8%s, though KX-News.CFG says ZEICHENSATZ=UTF-8"),
             {hex(finding.byte), alike(finding)});
  // Latin1 and Cp437 return with advice on converting; Unknown leaves the switch for the last
  // line, which only tells how the bytes are shown.
  switch (finding.looks_like) {
    case LooksLike::Latin1:
      return text + sysop_text(
                        ": the text looks like Latin-1 or Windows-1252, whose umlauts callers "
                        "get as other signs; convert it (iconv -f WINDOWS-1252 -t UTF-8)");
    case LooksLike::Cp437:
      return text + sysop_text(
                        ": the text looks like code page 437 and is shown so; take "
                        "ZEICHENSATZ=UTF-8 out of KX-News.CFG, or convert the text (iconv -f "
                        "CP437 -t UTF-8)");
    case LooksLike::Unknown:
      break;
  }
  return text + sysop_text(": such bytes are shown as the code page 437 characters they are");
}

std::string what(const Finding& finding) {
  const std::string key{finding.key};
  // There is no default label, so a compiler that warns of unhandled enumerators can point at a
  // FindingKind added without a sentence.
  switch (finding.kind) {
    case FindingKind::UnknownKey:
      return unknown_key(finding);
    case FindingKind::IndentedKey:
      return filled(
          sysop_text("%s stands behind blanks, so the line sets nothing: a key begins in column 1"),
          {key});
    case FindingKind::MarkedKey:
      return filled(sysop_text("%s stands behind a byte-order mark (which some editors put at the "
                               "start of a file), so the line sets nothing: save KX-News.CFG "
                               "without it"),
                    {key});
    case FindingKind::NoColourWord:
      return no_colour_word(finding);
    case FindingKind::LongValue:
      // TRANSLATORS: the key, how many characters the value has ("12
      // characters"), and how many a colour holds (twice).
      return filled(sysop_text("%s: the value has %s, but a colour holds %s, so News.Ans gets only "
                               "its first %s"),
                    {key, characters(finding.text.size()), number(ColourCode::capacity),
                     number(ColourCode::capacity)});
    // The nearest word, if there is one, takes the place of the general hint. The choice needs its
    // parentheses, since + binds tighter than ?:.
    case FindingKind::SwitchValue:
      return value_fault(finding, sysop_text("leaves class colouring off")) +
             (finding.meant.empty() ? filled(sysop_text(": only %s switches it on"), {kSwitchOn})
                                    : meant(finding));
    case FindingKind::UnknownCharset:
      return value_fault(finding, sysop_text("is no character set kx-news reads, so news.txt is "
                                             "read as CP437")) +
             (finding.meant.empty() ? sysop_text(": write UTF-8 or CP437") : meant(finding));
    case FindingKind::UnknownLanguage:
      return value_fault(finding,
                         sysop_text("names no language that kx-news has texts for, so the "
                                    "bulletins are German: write EN or DE, or add the language "
                                    "(see the README)"));
    case FindingKind::Utf8ReadAsCp437:
      return filled(sysop_text("UTF-8 text (as Linux editors write it) read as CP437%s: callers "
                               "get two wrong signs for each umlaut; put ZEICHENSATZ=UTF-8 into "
                               "KX-News.CFG"),
                    {alike(finding)});
    case FindingKind::NotUtf8:
      return not_utf8(finding);
    case FindingKind::WideHeader:
      return wide_header(finding);
    // Unlike WideHeader, this asks for no shorter title: the box is too wide even when empty, so
    // the advice turns to the configuration.
    case FindingKind::EveryHeaderWide:
      return filled(sysop_text("every header box takes %s columns in News.Ans at the least, "
                               "whatever its title, since the colours of KX-News.CFG shape its "
                               "rule: give TOPICFARBE a colour word"),
                    {number(finding.columns[static_cast<std::size_t>(BulletinMode::Ansi)])});
    // Index 0 does for both bulletins, as a body line is equally wide in each. The subtraction has
    // no check like the one in wide_header: the finding must have more columns than the screen, or
    // the unsigned result wraps.
    case FindingKind::WideBodyLine:
      // TRANSLATORS: the line's columns, the indent's, the screen's, and how
      // many characters the line must lose ("3 characters").
      return filled(sysop_text("the line takes %s columns with its indent of %s, but %s fit on "
                               "the caller's screen: shorten it by %s or break it"),
                    {number(finding.columns[0]), number(kBodyIndent.size()), number(kLineColumns),
                     characters(finding.columns[0] - kLineColumns)});
    // The date named is what normalise_date makes of an empty text, so the message follows that
    // function should its result change.
    case FindingKind::UnreadableDate:
      return filled(sysop_text("the date line has no \"/\", \".\" or blank, so the header shows "
                               "the date %s: write it as 12.11.94, say"),
                    {normalise_date(std::string_view{}).view()});
    case FindingKind::OpenMarker:
      return filled(sysop_text("the highlight marker %s is not closed in this line, so News.Ans "
                               "shows the rest of it highlighted (without COLOR ON the lines "
                               "after it too): add the closing %s"),
                    {kHighlightMarker, kHighlightMarker});
    case FindingKind::TopicWithoutBody:
      return sysop_text(
          "this topic has no text, only its header box: add lines below the title, or remove "
          "the topic");
    case FindingKind::SeparatorAsDate:
      return filled(sysop_text("a second %s where a date line belongs begins a topic whose date "
                               "is %s: remove one of them"),
                    {kTopicSeparator, kTopicSeparator});
  }
  // Reached only by a value without a case above; describe would then give the file and line with
  // nothing behind them.
  return "";
}

}  // namespace

std::string describe(const Finding& finding) {
  return std::string(name_of(finding.file)) + ":" + number(finding.line) + ": " + what(finding);
}

std::string report(const Findings& findings) {
  std::string text;
  for (const Finding& finding : findings.ordered()) text += describe(finding) + "\n";
  // The counts come last, behind the findings of both files. With a limit of 100 and 130 wide body
  // lines in news.txt, 100 are described and the end reads "news.txt: 30 more lines like these"; a
  // count of 0 writes no line.
  for (CheckedFile file : {CheckedFile::Configuration, CheckedFile::NewsSource}) {
    if (const std::uint64_t untold = findings.untold(file))
      text += std::string(name_of(file)) + ": " +
              with_number(sysop_text("%zu more lines like these"), untold) + "\n";
  }
  return text;
}

}  // namespace kx::news
