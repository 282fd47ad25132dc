/*
 * Checks the three-line topic box byte by byte: line widths, the rule between title and date, the
 * colour codes and the cut at 255 characters. The tests call header_lines, which writes a box into
 * a StringSink and splits it at CR LF, so index 0 is the top line, 1 the middle and 2 the bottom.
 * Expected lines are put together by hand with dashes and spaces. Two parameterised suites take
 * title lengths on both sides of the points where the rule runs out and the padding ends.
 */
#include "generator/topic_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/testing/string_sink.h"

namespace kx::news {
namespace {

using testing::StringSink;

const std::string kDash = "\xC4";

std::string dashes(std::size_t n) { return std::string(n, '\xC4'); }
std::string spaces(std::size_t n) { return std::string(n, ' '); }

// The written lines without their CR LF; fails when a line lacks one.
std::vector<std::string> header_lines(BulletinMode mode, std::string_view date_line,
                                      std::string_view title, const ColourSettings& colours = {}) {
  StringSink sink;
  write_topic_header(mode, date_line, title, colours, sink);
  std::vector<std::string> lines;
  std::string_view rest = sink.bytes;
  while (!rest.empty()) {
    std::size_t end = rest.find("\r\n");
    EXPECT_NE(end, std::string_view::npos) << "line without CR LF";
    // The check above does not stop the loop: without this break, npos + 2 would wrap to 1 and
    // drop one byte a round.
    if (end == std::string_view::npos) break;
    lines.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 2);
  }
  EXPECT_EQ(lines.size(), 3u);
  // Keeps indices 0 to 2 valid for the callers when the count is wrong, as EXPECT_EQ lets the test
  // go on.
  lines.resize(3);
  return lines;
}

TEST(TopicHeader, AsciiBox) {
  auto lines = header_lines(BulletinMode::Ascii, "12.05.94", "Neue Software");
  // 6 + 1 + 15 + 1 = 23 characters, the 15 being the title's 13 and a space on either side; 41
  // spaces fill up to 64.
  EXPECT_EQ(lines[0], spaces(6) + "\xDA" + dashes(15) + "\xBF" + spaces(41));
  // The rule starts behind 23 characters and ends by 68 - 9 = 59, so it has 59 - 23 + 1 = 37
  // dashes. Date, brackets and tail add 15, which makes 75.
  EXPECT_EQ(lines[1], "  " + dashes(4) + "\xB4 Neue Software \xC3" + dashes(37) +
                          "\xB4 12 Mai 94 \xC3" + dashes(2));
  EXPECT_EQ(lines[2], spaces(6) + "\xC0" + dashes(15) + "\xD9" + spaces(41));
  EXPECT_EQ(lines[0].size(), 64u);
  EXPECT_EQ(lines[1].size(), 75u);
  EXPECT_EQ(lines[2].size(), 64u);
  // The corners stand above and below the brackets around the title.
  EXPECT_EQ(lines[1][6], '\xB4');
  EXPECT_EQ(lines[1][22], '\xC3');
  EXPECT_EQ(lines[0][22], '\xBF');
}

TEST(TopicHeader, AnsiBox) {
  auto lines = header_lines(BulletinMode::Ansi, "12.05.94", "Neue Software");
  // The colour code's 7 bytes count towards the 64, so 34 spaces are left instead of 41.
  EXPECT_EQ(lines[0], "\x1B[1;34m" + spaces(6) + "\xDA" + dashes(15) + "\xBF" + spaces(34));
  // Two codes around the title put the rule's start behind 37 characters: 71 - 9 - 37 + 1 = 26
  // dashes.
  EXPECT_EQ(lines[1], "  " + dashes(4) + "\xB4 \x1B[1;33mNeue Software\x1B[1;34m \xC3" +
                          dashes(26) + "\xB4 \x1B[1;33m12 Mai 94\x1B[1;34m \xC3" + dashes(13));
  // The closing colour comes after the padding, so its 5 bytes go beyond 64.
  EXPECT_EQ(lines[2], spaces(6) + "\xC0" + dashes(15) + "\xD9" + spaces(41) + "\x1B[37m");
  EXPECT_EQ(lines[0].size(), 64u);
  EXPECT_EQ(lines[1].size(), 103u);
  EXPECT_EQ(lines[2].size(), 69u);
}

TEST(TopicHeader, FallbackDateFillsTheBracket) {
  // The substitute date has 9 characters, as "12 Mai 94" has, so the rule stays at 37 dashes.
  auto lines = header_lines(BulletinMode::Ascii, "Heute", "Neue Software");
  EXPECT_EQ(lines[1], "  " + dashes(4) + "\xB4 Neue Software \xC3" + dashes(37) +
                          "\xB4 29 Feb 60 \xC3" + dashes(2));
}

struct RuleCase {
  BulletinMode mode;
  std::size_t title_size;  // with the date "12.05.94", D = 9
  std::size_t rule;
  std::size_t width;
};

class TopicHeaderRule : public ::testing::TestWithParam<RuleCase> {};

// The width holds while the rule can shrink, then grows with the title. In ASCII a title of 49
// leaves one dash, 50 leaves none at the same 75, and 51 gives 76.
TEST_P(TopicHeaderRule, RuleShrinksUntilTitleAndDateFillTheLine) {
  const RuleCase& c = GetParam();
  const std::string title(c.title_size, 't');
  auto lines = header_lines(c.mode, "12.05.94", title);
  const std::string_view middle = lines[1];
  EXPECT_EQ(middle.size(), c.width);
  const std::string behind_title =
      title + (c.mode == BulletinMode::Ansi ? "\x1B[1;34m \xC3" : " \xC3");
  const std::size_t rule_at = middle.find(behind_title) + behind_title.size();
  // Including the date's bracket proves that the rule stops there and is not merely long enough.
  EXPECT_EQ(middle.substr(rule_at, c.rule + 2), dashes(c.rule) + "\xB4 ");
}

INSTANTIATE_TEST_SUITE_P(Edges, TopicHeaderRule,
                         ::testing::Values(RuleCase{BulletinMode::Ascii, 49, 1, 75},  // T + D = 58
                                           RuleCase{BulletinMode::Ascii, 50, 0, 75},
                                           RuleCase{BulletinMode::Ascii, 51, 0, 76},
                                           RuleCase{BulletinMode::Ascii, 0, 50, 75},
                                           RuleCase{BulletinMode::Ansi, 38, 1, 103},  // T + D = 47
                                           RuleCase{BulletinMode::Ansi, 39, 0, 103},
                                           RuleCase{BulletinMode::Ansi, 40, 0, 104}));

struct FrameCase {
  BulletinMode mode;
  std::size_t title_size;
  std::size_t top;
  std::size_t bottom;
};

class TopicHeaderFrame : public ::testing::TestWithParam<FrameCase> {};

// Padding never shortens a line: an ASCII title of 54 gives exactly 64, one of 55 gives 65. The
// ANSI top gets there at 47, being 7 bytes ahead.
TEST_P(TopicHeaderFrame, TopAndBottomArePaddedTo64) {
  const FrameCase& c = GetParam();
  auto lines = header_lines(c.mode, "12.05.94", std::string(c.title_size, 't'));
  EXPECT_EQ(lines[0].size(), c.top);
  EXPECT_EQ(lines[2].size(), c.bottom);
}

INSTANTIATE_TEST_SUITE_P(Widths, TopicHeaderFrame,
                         ::testing::Values(FrameCase{BulletinMode::Ascii, 54, 64, 64},
                                           FrameCase{BulletinMode::Ascii, 55, 65, 65},
                                           FrameCase{BulletinMode::Ansi, 47, 64, 69},
                                           FrameCase{BulletinMode::Ansi, 48, 65, 69},
                                           FrameCase{BulletinMode::Ansi, 55, 72, 70}));

TEST(TopicHeader, LinesKeepTheirFirst255Characters) {
  // 6 + 1 + 247 + 1 = 255: the longest title that keeps its right corner.
  auto fits = header_lines(BulletinMode::Ascii, "12.05.94", std::string(245, 't'));
  EXPECT_EQ(fits[0].size(), 255u);
  EXPECT_EQ(fits[0].back(), '\xBF');

  auto cut = header_lines(BulletinMode::Ascii, "12.05.94", std::string(246, 't'));
  EXPECT_EQ(cut[0], spaces(6) + "\xDA" + dashes(248));
  EXPECT_EQ(cut[2], spaces(6) + "\xC0" + dashes(248));
  // No room for the rule or the date.
  EXPECT_EQ(cut[1], "  " + dashes(4) + "\xB4 " + std::string(246, 't') + " ");

  auto ansi = header_lines(BulletinMode::Ansi, "12.05.94", std::string(246, 't'));
  EXPECT_EQ(ansi[0], "\x1B[1;34m" + spaces(6) + "\xDA" + dashes(241));
  EXPECT_EQ(ansi[2], cut[2]);  // the colour behind the box falls off too
}

TEST(TopicHeader, TopicColourLengthMovesTheRuleDateColourDoesNot) {
  ColourSettings colours;
  colours[TopicColour].clear();
  colours[DateColour].assign("\x1B[1;33;44m");
  auto lines = header_lines(BulletinMode::Ansi, "12.05.94", "Neue Software", colours);
  // The rule is measured after the topic colour but before the date colour: 7 bytes fewer in front
  // give 33 dashes instead of 26, while the longer date code only widens the line.
  EXPECT_EQ(lines[1], "  " + dashes(4) + "\xB4 Neue Software\x1B[1;34m \xC3" + dashes(33) +
                          "\xB4 \x1B[1;33;44m12 Mai 94\x1B[1;34m \xC3" + dashes(13));
}

TEST(TopicHeader, AsciiIgnoresTheColourSlots) {
  ColourSettings colours;
  colours[TopicColour].assign("X");
  colours[DateColour].assign("Y");
  EXPECT_EQ(header_lines(BulletinMode::Ascii, "12.05.94", "Neue Software", colours),
            header_lines(BulletinMode::Ascii, "12.05.94", "Neue Software"));
}

}  // namespace
}  // namespace kx::news
