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
    out.push_back(byte >= 0x20 && byte < 0x7F ? c : '?');
  }
  if (text.size() > kMost) out += "...";
  return out;
}

std::string quoted(std::string_view text) { return "\"" + shown(text) + "\""; }

std::string number(std::uint64_t n) { return std::to_string(n); }

std::string characters(std::size_t n) {
  return number(n) + (n == 1 ? " character" : " characters");
}

std::string alike(const Finding& finding) {
  if (finding.alike == 0) return "";
  return ", here and in " + number(finding.alike) +
         (finding.alike == 1 ? " more line" : " more lines");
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
    if (word.word.starts_with('H') && colour_word_sequence(word.word.substr(1))) continue;
    if (!words.empty()) words += ", ";
    words += word.word;
  }
  return words;
}

// ": meant WORD?", or nothing.
std::string meant(const Finding& finding) {
  if (finding.meant.empty()) return "";
  return ": meant " + std::string(finding.meant) + "?";
}

std::string unknown_key(const Finding& finding) {
  std::string text = shown(finding.text);
  if (finding.meant.empty())
    text += ": no such key";
  else
    text += meant(finding) + " No such key";
  if (!finding.key.empty())
    return text + ": the line is read as " + std::string(finding.key) + " followed by a value";
  return text + ", so the line sets nothing" +
         (finding.meant.empty() ? " (kx-news(1) lists the keys)" : "");
}

// "KEY: "value" fault", for a value that the key takes as it stands.
std::string value_fault(const Finding& finding, std::string_view fault) {
  return std::string(finding.key) + ": " + quoted(finding.text) + " " + std::string(fault);
}

std::string no_colour_word(const Finding& finding) {
  const std::string text = value_fault(finding, "is no colour word, so News.Ans shows it as text");
  if (finding.meant.empty())
    return text + ": the colour words are " + plain_colour_words() +
           ", and each with H in front for the bright one";
  // Only blanks or a second separator stand around the word meant.
  Line upcased{finding.text};
  upcase_config_text(upcased);
  if (upcased.view().find(finding.meant) != std::string_view::npos)
    return text + ": write " + std::string(finding.key) + "=" + std::string(finding.meant) +
           " (the value is all behind the one separator, blanks included)";
  return text + meant(finding);
}

std::string wide_header(const Finding& finding) {
  const std::size_t ascii = finding.columns[static_cast<std::size_t>(BulletinMode::Ascii)];
  const std::size_t ansi = finding.columns[static_cast<std::size_t>(BulletinMode::Ansi)];
  const auto over = [](std::size_t columns) {
    return columns > kLineColumns ? columns - kLineColumns : 0;
  };
  std::string text = "the title's header box takes " + number(ansi) + " columns in News.Ans and " +
                     number(ascii) + " in News.Asc, but " + number(kLineColumns) +
                     " fit on the caller's screen: shorten title or date by ";
  const std::size_t most = std::max(over(ascii), over(ansi));
  text += characters(most);
  if (over(ascii) == 0) return text + " (News.Asc fits as it is)";
  if (over(ansi) == 0) return text + " (News.Ans fits as it is)";
  if (over(ascii) != over(ansi))
    text += " (" + number(std::min(over(ascii), over(ansi))) + " for " +
            (over(ascii) < over(ansi) ? "News.Asc" : "News.Ans") + " alone)";
  return text;
}

std::string not_utf8(const Finding& finding) {
  std::string text = "byte " + hex(finding.byte) + " is no UTF-8" + alike(finding) +
                     ", though KX-News.CFG says ZEICHENSATZ=UTF-8";
  switch (finding.looks_like) {
    case LooksLike::Latin1:
      return text +
             ": the text looks like Latin-1 or Windows-1252, whose umlauts callers get as other "
             "signs; convert it (iconv -f WINDOWS-1252 -t UTF-8)";
    case LooksLike::Cp437:
      return text +
             ": the text looks like code page 437 and is shown so; take ZEICHENSATZ=UTF-8 out of "
             "KX-News.CFG, or convert the text (iconv -f CP437 -t UTF-8)";
    case LooksLike::Unknown:
      break;
  }
  return text + ": such bytes are shown as the code page 437 characters they are";
}

std::string what(const Finding& finding) {
  const std::string key{finding.key};
  switch (finding.kind) {
    case FindingKind::UnknownKey:
      return unknown_key(finding);
    case FindingKind::IndentedKey:
      return key + " stands behind blanks, so the line sets nothing: a key begins in column 1";
    case FindingKind::NoColourWord:
      return no_colour_word(finding);
    case FindingKind::LongValue:
      return key + ": the value has " + characters(finding.text.size()) + ", but a colour holds " +
             number(ColourCode::capacity) + ", so News.Ans gets only its first " +
             number(ColourCode::capacity);
    case FindingKind::SwitchValue:
      return value_fault(finding, "leaves class colouring off") +
             (finding.meant.empty() ? ": only " + std::string(kSwitchOn) + " switches it on"
                                    : meant(finding));
    case FindingKind::UnknownCharset:
      return value_fault(finding,
                         "is no character set kx-news reads, so news.txt is read as CP437") +
             (finding.meant.empty() ? ": write UTF-8 or CP437" : meant(finding));
    case FindingKind::Utf8ReadAsCp437:
      return "UTF-8 text (as Linux editors write it) read as CP437" + alike(finding) +
             ": callers get two wrong signs for each umlaut; put ZEICHENSATZ=UTF-8 into "
             "KX-News.CFG";
    case FindingKind::NotUtf8:
      return not_utf8(finding);
    case FindingKind::WideHeader:
      return wide_header(finding);
    case FindingKind::EveryHeaderWide:
      return "every header box takes " +
             number(finding.columns[static_cast<std::size_t>(BulletinMode::Ansi)]) +
             " columns in News.Ans at the least, whatever its title, since the colours of "
             "KX-News.CFG shape its rule: give TOPICFARBE a colour word";
    case FindingKind::WideBodyLine:
      return "the line takes " + number(finding.columns[0]) + " columns with its indent of " +
             number(kBodyIndent.size()) + ", but " + number(kLineColumns) +
             " fit on the caller's screen: shorten it by " +
             characters(finding.columns[0] - kLineColumns) + " or break it";
    case FindingKind::UnreadableDate:
      return "the date line has no \"/\", \".\" or blank, so the header shows the date " +
             std::string(normalise_date(std::string_view{}).view()) + ": write it as 12.11.94, say";
    case FindingKind::OpenMarker:
      return "the highlight marker " + std::string(kHighlightMarker) +
             " is not closed in this line, so News.Ans shows the rest of it highlighted (without "
             "COLOR ON the lines after it too): add the closing " +
             std::string(kHighlightMarker);
    case FindingKind::TopicWithoutBody:
      return "this topic has no text, only its header box: add lines below the title, or "
             "remove the topic";
    case FindingKind::SeparatorAsDate:
      return "a second " + std::string(kTopicSeparator) +
             " where a date line belongs begins a topic whose date is " +
             std::string(kTopicSeparator) + ": remove one of them";
  }
  return "";
}

}  // namespace

std::string describe(const Finding& finding) {
  return std::string(name_of(finding.file)) + ":" + number(finding.line) + ": " + what(finding);
}

std::string report(const Findings& findings) {
  std::string text;
  for (const Finding& finding : findings.ordered()) text += describe(finding) + "\n";
  for (CheckedFile file : {CheckedFile::Configuration, CheckedFile::NewsSource}) {
    if (const std::uint64_t untold = findings.untold(file))
      text += std::string(name_of(file)) + ": " + number(untold) + " more lines like these\n";
  }
  return text;
}

}  // namespace kx::news
