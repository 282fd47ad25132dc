/*
 * Checks that lines are cut at the chosen ends and that cut_line, called repeatedly on one view,
 * uses up the text without losing a byte.
 */
#include "common/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx {
namespace {

using Lines = std::vector<std::string_view>;

TEST(SplitLines, EachKindOfLineEnd) {
  struct Case {
    std::string_view text;
    Lines lf;
    Lines cr_or_lf;
  };
  // In "a\r\r\nb" the first CR closes "a" by itself, as no LF follows it; the CR LF after it then
  // closes an empty line. The row with a NUL gives its lengths, since a bare literal would stop at
  // that byte.
  const Case cases[] = {
      {"", {}, {}},
      {"eins", {"eins"}, {"eins"}},
      {"eins\n", {"eins"}, {"eins"}},
      {"eins\nzwei", {"eins", "zwei"}, {"eins", "zwei"}},
      {"\n\nzwei\n", {"", "", "zwei"}, {"", "", "zwei"}},
      {"eins\r\nzwei\r\n", {"eins\r", "zwei\r"}, {"eins", "zwei"}},
      {"eins\rzwei\r", {"eins\rzwei\r"}, {"eins", "zwei"}},
      // LF CR is two line ends, the second opening an empty line.
      {"eins\n\rzwei", {"eins", "\rzwei"}, {"eins", "", "zwei"}},
      {"a\r\r\nb", {"a\r\r", "b"}, {"a", "", "b"}},
      {std::string_view("a\0b\n", 4), {std::string_view("a\0b", 3)}, {std::string_view("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(split_lines(c.text), c.lf) << c.text;
    EXPECT_EQ(split_lines(c.text, LineEnds::CrOrLf), c.cr_or_lf) << c.text;
  }
}

TEST(CutLine, KeepsTheLineEndAndTheRest) {
  std::string_view text = "eins\r\nzwei\rdrei";
  TextLine line = cut_line(text, LineEnds::CrOrLf);
  EXPECT_EQ(line.text, "eins");
  EXPECT_EQ(line.end, "\r\n");
  // whole() spans both sizes from text.data(), so end must lie directly behind text in the same
  // buffer.
  EXPECT_EQ(line.whole(), "eins\r\n");
  EXPECT_EQ(text, "zwei\rdrei");
  EXPECT_EQ(cut_line(text, LineEnds::CrOrLf).whole(), "zwei\r");
  line = cut_line(text, LineEnds::CrOrLf);
  EXPECT_EQ(line.text, "drei");
  EXPECT_TRUE(line.end.empty());
  EXPECT_EQ(line.whole(), "drei");
  EXPECT_TRUE(text.empty());

  // Pieces of a stream: only the end tells a whole line from a cut one.
  std::string_view piece = "zwei\r\ndr";
  // By default only LF ends a line: the CR counts to text here, yet whole() still returns it.
  EXPECT_EQ(cut_line(piece).whole(), "zwei\r\n");
  EXPECT_TRUE(cut_line(piece).end.empty());
}

}  // namespace
}  // namespace kx
