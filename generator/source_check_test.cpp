/*
 * Runs the check over small sources in memory and compares what it finds, written as strings such
 * as "3 marker", with the list expected. One test goes through the rules for topics with several
 * read sizes, one through the character sets, and the last writes header boxes and measures them,
 * so that the check and write_topic_header() cannot drift apart unseen. Sources go through
 * check(), and the findings_of() overloads turn its result into strings.
 */
#include "generator/source_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/screen_columns.h"
#include "generator/finding_report.h"
#include "generator/generator_run.h"
#include "generator/testing/memory_file_system.h"
#include "generator/testing/string_sink.h"
#include "generator/topic_header.h"
#include "testing/vector_paths.h"

namespace kx::news {
namespace {

using testing::MemoryFileSystem;

// The default takes in the kinds not listed, so a new kind about the source needs its own case or
// it shows as "configuration".
const char* name_of(FindingKind kind) {
  switch (kind) {
    case FindingKind::Utf8ReadAsCp437:
      return "utf8";
    case FindingKind::NotUtf8:
      return "not-utf8";
    case FindingKind::WideHeader:
      return "wide-header";
    case FindingKind::EveryHeaderWide:
      return "every-header";
    case FindingKind::WideBodyLine:
      return "wide-line";
    case FindingKind::UnreadableDate:
      return "date";
    case FindingKind::OpenMarker:
      return "marker";
    case FindingKind::TopicWithoutBody:
      return "no-body";
    case FindingKind::SeparatorAsDate:
      return "separator";
    default:
      return "configuration";
  }
}

// What the check finds in source handed to it in pieces of chunk bytes: as
// stored, and decoded where the configuration says UTF-8.
std::vector<Finding> check(std::string_view source, const Configuration& configuration,
                           std::size_t chunk = 1 << 20) {
  MemoryFileSystem files;
  files.add_file("news.txt", std::string(source));
  files.set_read_chunk(chunk);
  Findings findings;
  SourceCheck check(configuration, findings);
  // The opened file lives until the end of this full expression, long enough for the reads; the
  // findings are taken only after the check is finished.
  EXPECT_EQ(read_for_check(*files.open_for_reading("news.txt").file, check), 0);
  return findings.ordered();
}

// Each finding as "line kind".
std::vector<std::string> findings_of(std::string_view source, const Configuration& configuration,
                                     std::size_t chunk = 1 << 20) {
  // How many lines are alike does not show in these strings; a test that cares for it must take
  // the findings from check().
  std::vector<std::string> seen;
  for (const Finding& finding : check(source, configuration, chunk))
    seen.push_back(std::to_string(finding.line) + " " + name_of(finding.kind));
  return seen;
}

std::vector<std::string> findings_of(std::string_view source,
                                     SourceCharset charset = SourceCharset::Cp437) {
  Configuration configuration;
  configuration.source_charset = charset;
  return findings_of(source, configuration);
}

using Lines = std::vector<std::string>;

TEST(SourceCheck, TopicsAsThePassesReadThem) {
  const std::string wide_body = std::string(78, 'x');
  struct Case {
    const char* what;
    std::string source;
    Lines findings;
  } cases[] = {
      {"a clean topic", "12.05.94\r\nTitel\r\n\r\nText @_mit@_ Marke\r\n/***/\r\n", {}},
      {"empty lines before date and title", "\r\n\r\n12.05.94\r\n\r\nTitel\r\nText\r\n", {}},
      {"an unreadable date", "Heute\r\nTitel\r\nText\r\n", {"1 date"}},
      {"a date of three parts is read", "Mo 12.05.94\r\nTitel\r\nText\r\n", {}},
      {"a marker left open", "1.1.94\r\nT\r\nein @_offener\r\nzu @_a@_\r\n", {"3 marker"}},
      {"markers pair from the left", "1.1.94\r\nT\r\n@@_a@_\r\n", {}},
      {"a body line of 77 characters fits", "1.1.94\r\nT\r\n" + std::string(77, 'x'), {}},
      {"one of 78 does not", "1.1.94\r\nT\r\n" + wide_body, {"3 wide-line"}},
      {"markers take no columns", "1.1.94\r\nT\r\n@_" + std::string(77, 'x') + "@_", {}},
      {"escape sequences take none", "1.1.94\r\nT\r\n\x1B[1;31m" + std::string(77, 'x'), {}},
      {"a tab takes up to eight",
       "1.1.94\r\nT\r\n\t\t\t\t\t\t\t\t\t" + std::string(8, 'x'),
       {"3 wide-line"}},
      {"a title without body", "1.1.94\r\nT\r\n/***/\r\n2.1.94\r\nU\r\nText\r\n", {"2 no-body"}},
      {"a body of blanks", "1.1.94\r\nT\r\n\r\n   \r\n/***/\r\n", {"2 no-body"}},
      {"the title line a separator", "1.1.94\r\n/***/\r\n", {"2 no-body"}},
      {"a date line and the end", "1.1.94\r\nT\r\nx\r\n/***/\r\n1.2.94\r\n", {"5 no-body"}},
      {"the end at a title", "1.1.94\r\nT", {"2 no-body"}},
      {"a second separator",
       "1.1.94\r\nT\r\nx\r\n/***/\r\n/***/\r\n2.1.94\r\ny\r\n",
       {"5 separator"}},
      {"a separator with a blank is a body line", "1.1.94\r\nT\r\n/***/ \r\n", {}},
      {"the text ends at 0x1A", "1.1.94\r\nT\r\nx\r\n\x1AHeute\r\nT\r\n", {}},
      {"lone LF and CR end lines too",
       "Heute\nT\rx\n/***/\nHeute\r\n",
       {"1 date", "5 date", "5 no-body"}},
  };
  for (const Case& c : cases) {
    // With pieces of one byte each CR LF and each marker is split between reads; the findings must
    // be the same as from one read.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{1} << 20}) {
      Configuration configuration;
      EXPECT_EQ(findings_of(c.source, configuration, chunk), c.findings) << c.what << ", " << chunk;
    }
  }
}

TEST(SourceCheck, CharacterSets) {
  const std::string utf8 =
      "1.1.94\r\nGr\xC3\xBC\xC3\x9F"
      "e\r\nsch\xC3\xB6n\r\nplain\r\n\xC3\xA4\r\n";
  const std::string cp437 =
      "1.1.94\r\nGr\x81\xE1"
      "e\r\nsch\x94n\r\n";
  const std::string latin1 =
      "1.1.94\r\nGr\xFC\xDF"
      "e\r\nsch\xF6n\r\n";
  // Line drawing of code page 437 forms UTF-8 now and then ("\xC4\xBF" is
  // "\xC4\xBF" there), but among bytes that form none.
  const std::string boxes =
      "1.1.94\r\nT\r\n\xDA\xC4\xC4\xBF\r\n\xB3 x \xB3\r\n\xC0\xC4\xC4\xD9\r\n";
  EXPECT_EQ(findings_of(utf8), (Lines{"2 utf8"}));
  EXPECT_EQ(findings_of(cp437), (Lines{}));
  EXPECT_EQ(findings_of(boxes), (Lines{}));
  // Latin-1 read as code page 437 goes untold: these bytes form no UTF-8, and every byte is some
  // character of that code page.
  EXPECT_EQ(findings_of(latin1), (Lines{}));
  EXPECT_EQ(findings_of(utf8, SourceCharset::Utf8), (Lines{}));
  EXPECT_EQ(findings_of("\xEF\xBB\xBF" + utf8, SourceCharset::Utf8), (Lines{}));
  // A line that is only the byte-order mark is empty: no date line.
  EXPECT_EQ(findings_of("\xEF\xBB\xBF\r\nHeute\r\nT\r\nx\r\n", SourceCharset::Utf8),
            (Lines{"2 date"}));
  EXPECT_EQ(findings_of(cp437, SourceCharset::Utf8), (Lines{"2 not-utf8"}));
  EXPECT_EQ(findings_of(latin1, SourceCharset::Utf8), (Lines{"2 not-utf8"}));
  // A character cut off at the end of a line is no UTF-8.
  EXPECT_EQ(findings_of("1.1.94\r\nT\r\nx\xC3\r\n\xBC\r\n", SourceCharset::Utf8),
            (Lines{"3 not-utf8"}));

  auto only = [](std::string_view source, SourceCharset charset) {
    Configuration configuration;
    configuration.source_charset = charset;
    const std::vector<Finding> found = check(source, configuration);
    // EXPECT and not ASSERT, whose return without a value would not compile in a lambda that
    // returns a Finding; at(0) then throws on an empty list instead of reading past it.
    EXPECT_EQ(found.size(), 1u);
    return found.at(0);
  };
  const Finding read_as_cp437 = only(utf8, SourceCharset::Cp437);
  EXPECT_EQ(read_as_cp437.alike, 2u);
  const Finding latin = only(latin1, SourceCharset::Utf8);
  EXPECT_EQ(latin.looks_like, LooksLike::Latin1);
  EXPECT_EQ(latin.byte, 0xFC);
  EXPECT_EQ(latin.alike, 1u);
  EXPECT_EQ(only(cp437, SourceCharset::Utf8).looks_like, LooksLike::Cp437);
}

// The widths of header boxes come from the boxes themselves: a topic's
// header is told exactly when a line of the box that the pass writes takes
// more than 79 columns, in either bulletin.
TEST(SourceCheck, HeaderBoxesAsWideAsThePassWritesThem) {
  for (std::string_view topic_colour :
       {"", "TOPICFARBE=\x1B[33m\r\n", "DATUMFARBE=\r\n", "TOPICFARBE=\r\n"}) {
    MemoryFileSystem files;
    files.add_file("KX-News.CFG", std::string(topic_colour));
    IoStatus status;
    Console console;
    Configuration configuration;
    ASSERT_FALSE(load_configuration(files, status, console, configuration));
    for (const std::string date : {"1.1.94", "31.12.1994 18:00", "Heute"}) {
      for (std::size_t title = 30; title <= 70; ++title) {
        // The loop counts characters: 30 gives 29 x and the byte 0x84, 31 gives 30 x and a tab. A
        // lone 0x84 is no UTF-8, so it brings no finding about the character set.
        const std::string title_line = std::string(title - 1, 'x') + (title % 2 ? "\t" : "\x84");
        std::size_t widest = 0;
        for (BulletinMode mode : {BulletinMode::Ascii, BulletinMode::Ansi}) {
          testing::StringSink box;
          write_topic_header(mode, date, title_line, configuration.colours, box);
          // Only lines closed by CR LF are measured; anything behind the last one would be passed
          // over.
          std::string_view text = box.bytes;
          for (std::size_t end; (end = text.find("\r\n")) != std::string_view::npos;
               text.remove_prefix(end + 2))
            widest = std::max(widest, screen_width::columns_of(text.substr(0, end)));
        }
        const Lines found = findings_of(date + "\r\n" + title_line + "\r\nText\r\n", configuration);
        // Where no title could make the box fit, that is told instead.
        const bool told = std::find(found.begin(), found.end(), "2 wide-header") != found.end() ||
                          std::find(found.begin(), found.end(), "2 every-header") != found.end();
        // Checked both ways: a box too wide must be told, and one that fits must not.
        EXPECT_EQ(told, widest > screen_width::kLineColumns) << date << ", title " << title;
      }
    }
  }
}

}  // namespace
}  // namespace kx::news
