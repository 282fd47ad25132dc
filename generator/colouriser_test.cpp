/*
 * Checks the exact bytes that single body lines turn into, with class colouring and without it.
 * Fixed cases come first: typical lines, highlights, the split once a code reaches position 200,
 * and the limit of 255 characters. After them colourise_literally works out the same result by
 * plain insertion and deletion on a bounded line, and two parametrised tests compare it with the
 * colouriser over random and systematically built lines. Most tests go through colourise, which
 * takes a fresh sink per line; those about state between lines write several into one sink.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "generator/bounded_text.h"
#include "generator/testing/body_lines.h"
#include "generator/testing/string_sink.h"
#include "testing/vector_paths.h"

namespace kx::news {
namespace {

using testing::colourise_body_line;
using testing::StringSink;
using testing::write_topic_start;

constexpr std::string_view kUpper = "\x1B[1;37m";
constexpr std::string_view kLower = "\x1B[1;33m";

// Default settings have class colouring off, so ColourSettings{} alone stands for the plain mode
// in these tests.
ColourSettings by_class() {
  ColourSettings colours;
  colours.char_class_colouring = true;
  return colours;
}

std::string colourise(std::string_view body_line, const ColourSettings& colours) {
  StringSink sink;
  colourise_body_line(body_line, colours, sink);
  return sink.bytes;
}

std::string repeat(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

struct LineCase {
  std::string_view body_line;
  std::string_view written;  // without the CR LF
};

class ColouriseByClass : public ::testing::TestWithParam<LineCase> {};

TEST_P(ColouriseByClass, WritesLine) {
  EXPECT_EQ(colourise(GetParam().body_line, by_class()), std::string(GetParam().written) + "\r\n");
}

// A highlight leaves the class in force: behind "Mailbox" the blank is still of the lower-case
// class and gets no code, whereas "News" behind "Hot" gets one because no class had been set yet.
// Literals such as "\x9A" "ber" are split because a hex escape would otherwise swallow the
// following b and e as digits.
INSTANTIATE_TEST_SUITE_P(
    TypicalLines, ColouriseByClass,
    ::testing::Values(
        LineCase{"Neue Version 2.10 ist da!",
                 "  \x1B[1;37mN\x1B[1;33meue \x1B[1;37mV\x1B[1;33mersion "
                 "\x1B[32m2\x1B[35m.\x1B[32m10\x1B[1;33m ist da!"},
        LineCase{"\x9A"
                 "ber F\x81\xE1"
                 "e",
                 "  \x1B[34m\x9A\x1B[1;33mber \x1B[1;37mF\x1B[34m\x81\xE1\x1B[1;33me"},
        LineCase{"Info [neu]!", "  \x1B[1;37mI\x1B[1;33mnfo [neu]!"},
        LineCase{"Preis: 5,- DM",
                 "  \x1B[1;37mP\x1B[1;33mreis\x1B[35m:\x1B[1;33m \x1B[32m5\x1B[35m,-\x1B[1;33m "
                 "\x1B[1;37mDM"},
        LineCase{"Die @_Mailbox@_ ist ab 20 Uhr offline.",
                 "  \x1B[1;37mD\x1B[1;33mie \x1B[1;31mMailbox\x1B[0;37m ist ab "
                 "\x1B[32m20\x1B[1;33m \x1B[1;37mU\x1B[1;33mhr offline\x1B[35m."},
        LineCase{"@_Hot@_News", "  \x1B[1;31mHot\x1B[0;37m\x1B[1;37mN\x1B[1;33mews"},
        LineCase{"Achtung @_wichtig", "  \x1B[1;37mA\x1B[1;33mchtung \x1B[1;31mwichtig"}));

INSTANTIATE_TEST_SUITE_P(
    Edges, ColouriseByClass,
    ::testing::Values(LineCase{"", "  "},
                      // Characters of no class get no code and keep the current class.
                      LineCase{"![x", "  ![\x1B[1;33mx"}, LineCase{"a_b\"c", "  \x1B[1;33ma_b\"c"},
                      LineCase{"\xC4\x82z\x7F", "  \xC4\x82\x1B[1;33mz\x7F"},
                      LineCase{"a@", "  \x1B[1;33ma\x1B[35m@"},
                      // Highlights.
                      LineCase{"a@_@_b", "  \x1B[1;33ma\x1B[1;31m\x1B[0;37mb"},
                      LineCase{"@_a@_@_b@_", "  \x1B[1;31ma\x1B[0;37m\x1B[1;31mb\x1B[0;37m"},
                      LineCase{"@@_x@_", "  \x1B[35m@\x1B[1;31mx\x1B[0;37m"},
                      LineCase{"x@_A B@_y", "  \x1B[1;33mx\x1B[1;31mA B\x1B[0;37my"}));

// Lines around the 16 and 32 characters taken at a time, and bytes from 0x80
// up: umlauts, and those of no class, which keep the class in force.
TEST(ColouriseByClass, LongerLinesAndHighBytes) {
  const std::string a16(16, 'a');
  const std::string a31(31, 'a');
  const std::string lower(kLower);
  const std::string upper(kUpper);
  const std::string umlaut = "\x1B[34m";
  // Both members own their text, since most of the cases are concatenated here at run time and a
  // view as in LineCase would dangle.
  const struct {
    std::string body_line;
    std::string written;
  } cases[] = {
      {a16, "  " + lower + a16},
      {a16 + "B", "  " + lower + a16 + upper + "B"},
      {a31 + "B", "  " + lower + a31 + upper + "B"},
      {a31 + "Bc", "  " + lower + a31 + upper + "B" + lower + "c"},
      {"B" + a31 + "C", "  " + upper + "B" + lower + a31 + upper + "C"},
      {repeat("Ab", 8) + "A", "  " + repeat(upper + "A" + lower + "b", 8) + upper + "A"},
      {"a\x82"
       "b",
       "  " + lower +
           "a\x82"
           "b"},
      {"\x84\x82"
       "b",
       "  " + umlaut + "\x84\x82" + lower + "b"},
      {"A\x82\x84", "  " + upper + "A\x82" + umlaut + "\x84"},
      {a31 + "\x82\x84", "  " + lower + a31 + "\x82" + umlaut + "\x84"},
      // The class stays Umlaut across a byte of no class, also where a block
      // or a stop follows it.
      {std::string(30, 'a') + "\x84\x82\x84",
       "  " + lower + std::string(30, 'a') + umlaut + "\x84\x82\x84"},
      {"\x84\x82!\x84", "  " + umlaut + "\x84\x82!\x84"},
      {a31 + "!b", "  " + lower + a31 + "!b"},
      {a31 + "@_x@_y", "  " + lower + a31 + "\x1B[1;31mx\x1B[0;37my"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(colourise(c.body_line, by_class()), c.written + "\r\n") << c.body_line;
  }
}

TEST(ColouriseByClassState, ClassStartsAtNoneOnEveryLine) {
  StringSink sink;
  colourise_body_line("ab", by_class(), sink);
  colourise_body_line("cd", by_class(), sink);
  EXPECT_EQ(sink.bytes, "  \x1B[1;33mab\r\n  \x1B[1;33mcd\r\n");
}

// A pair takes 7 + 1 + 7 + 1 = 16 characters, so twelve pairs fill 192 and the next character
// stands at position 193. Its code moves it to 200, which triggers the split; the piece still
// takes the "A" along. The remaining "b" and seven pairs stay well below 200 behind the cursor
// restore, so no second split follows.
TEST(ColouriseByClassFlush, SplitsAtTheFirstCodeReaching200) {
  const std::string pair = std::string(kUpper) + "A" + std::string(kLower) + "b";
  const std::string expected = "  " + repeat(pair, 12) + std::string(kUpper) + "A" + "\x1B[s" +
                               "\x1B[u" + std::string(kLower) + "b" + repeat(pair, 7) + "\r\n";
  EXPECT_EQ(colourise(repeat("Ab", 20), by_class()), expected);
}

// The position is tested only when a class changes, so 237 characters without a change pass 200
// unsplit. With "B" added, the code moves the position from 238 to 245 and the piece ends behind
// "B"; the last piece then holds nothing but the cursor restore.
TEST(ColouriseByClassFlush, LongRunOfOneClassPassesTheFlushPosition) {
  const std::string run(230, 'a');
  EXPECT_EQ(colourise(run, by_class()), "  " + std::string(kLower) + run + "\r\n");
  // The first change behind position 200 flushes.
  EXPECT_EQ(colourise(run + "B", by_class()),
            "  " + std::string(kLower) + run + std::string(kUpper) + "B\x1B[s\x1B[u\r\n");
}

TEST(ColouriseByClassFlush, LaterPiecesHaveNoIndent) {
  const std::string written = colourise(repeat("Ab", 127), by_class());
  // Pieces of 205 and 206 characters, then the rest of the line.
  ASSERT_GT(written.size(), 420u);
  // The first piece is 2 of indent, 200 of line and 3 of cursor save, 205 in all. The second
  // starts with the 3 of the restore and gains 8 per character, so its 25th code reaches position
  // 203 and it is 203 + 3 = 206 long. Its last character therefore stands at offset 205 + 202 =
  // 407.
  EXPECT_EQ(written.substr(0, 9), "  " + std::string(kUpper));
  EXPECT_EQ(written.substr(201, 7), "A\x1B[s\x1B[u");
  EXPECT_EQ(written.substr(208, 7), kLower);
  EXPECT_EQ(written.substr(407, 7), "b\x1B[s\x1B[u");
  EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
}

TEST(ColouriseByClassLimits, WorkingLineKeepsItsFirst255Characters) {
  // The code pushes two characters off the working line, the indent two
  // more off the written line.
  EXPECT_EQ(colourise(std::string(250, 'a'), by_class()),
            "  " + std::string(kLower) + std::string(246, 'a') + "\r\n");
}

TEST(ColouriseByClassLimits, OverlongPieceIsCutInFrontOfTheCursorSave) {
  // The code in front of "X" no longer fits whole: "X" drops off the working
  // line, which then fills the piece beyond 255 characters.
  const std::string run(243, 'a');
  // Code and run take 250 characters, so the code for "X" starts at 251 and only 5 of its 7
  // characters fit into 255. The indent pushes off two of them, and the cut to 252 characters
  // removes the other three: 2 + 7 + 243 = 252, so no broken code is left.
  EXPECT_EQ(colourise(run + "X", by_class()),
            "  " + std::string(kLower) + run + "\x1B[s\x1B[u\r\n");
}

// The empty code in front of "B" writes nothing but still changes the class, which is why "c" gets
// the lower-case code again. "d" gets none, as the highlight is never closed.
TEST(ColouriseByClassLimits, EmptyCodesStillCountClassChanges) {
  ColourSettings colours = by_class();
  colours[UpperColour].clear();
  colours[HighlightColour].clear();
  EXPECT_EQ(colourise("aBc@_d", colours), "  \x1B[1;33maB\x1B[1;33mcd\r\n");
}

class ColourisePlain : public ::testing::TestWithParam<LineCase> {};

TEST_P(ColourisePlain, WritesLine) {
  EXPECT_EQ(colourise(GetParam().body_line, ColourSettings{}),
            std::string(GetParam().written) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Markers, ColourisePlain,
    ::testing::Values(LineCase{"Die @_Mailbox@_ ist ab 20 Uhr offline.",
                               "  Die \x1B[1;31mMailbox\x1B[0;37m ist ab 20 Uhr offline."},
                      LineCase{"", "  "}, LineCase{"Neue Version", "  Neue Version"},
                      LineCase{"Ein @_wichtiger@_ Hinweis @_",
                               "  Ein \x1B[1;31mwichtiger\x1B[0;37m Hinweis \x1B[1;31m"},
                      LineCase{"@_a@_@_b@_", "  \x1B[1;31ma\x1B[0;37m\x1B[1;31mb\x1B[0;37m"},
                      // A marker that comes together through a replacement stays.
                      LineCase{"@@__", "  @\x1B[1;31m_"}));

// In this mode a line writes codes only in place of its own markers, so nothing turns the
// highlight off in front of "c".
TEST(ColourisePlainState, UnpairedMarkerLeavesTheHighlightToTheNextLines) {
  StringSink sink;
  write_topic_start(ColourSettings{}, sink);
  colourise_body_line("a @_b", ColourSettings{}, sink);
  colourise_body_line("c", ColourSettings{}, sink);
  EXPECT_EQ(sink.bytes, "\x1B[0;37m  a \x1B[1;31mb\r\n  c\r\n");
}

// The first marker becomes "@", which forms a new "@_" with the underscore behind it. That one
// stays, as does the "@_" inserted for the second marker; only the third marker of the line
// becomes "@" again.
TEST(ColourisePlainState, SearchGoesOnBehindTheInsertedCode) {
  ColourSettings colours;
  colours[HighlightColour].assign("@");
  colours[TextColour].assign("@_");
  EXPECT_EQ(colourise("@__@_x@_", colours), "  @_@_x@\r\n");
}

TEST(ColourisePlainLimits, LineKeepsItsFirst255Characters) {
  EXPECT_EQ(colourise(std::string(255, 'x'), ColourSettings{}),
            "  " + std::string(253, 'x') + "\r\n");
  // The marker's 2 characters become 7, so 248 of the 253 "x" stay on the working line, and the
  // indent pushes off two more.
  EXPECT_EQ(colourise("@_" + std::string(253, 'x'), ColourSettings{}),
            "  \x1B[1;31m" + std::string(246, 'x') + "\r\n");
}

// With class colouring the first character that has a class brings its own code, so none is needed
// in front of the body.
TEST(TopicStart, WritesTextColourOnlyWithoutClassColouring) {
  StringSink plain;
  write_topic_start(ColourSettings{}, plain);
  EXPECT_EQ(plain.bytes, "\x1B[0;37m");

  StringSink coloured;
  write_topic_start(by_class(), coloured);
  EXPECT_EQ(coloured.bytes, "");
}

// The colouring steps carried out literally on a 255-character line, with
// insertions, deletions and 1-based positions, for comparison over many lines.
std::string colourise_literally(std::string_view body_line, const ColourSettings& colours) {
  constexpr std::size_t npos = std::string_view::npos;
  Line line{body_line};
  std::string out;
  // Erasing comes first: on a full line, inserting first would push two more characters off the
  // end than the replacement needs.
  auto replace = [&line](std::size_t at, std::string_view code) {
    line.erase(at, 2);
    line.insert(at, code);
  };
  if (!colours.char_class_colouring) {
    bool opening = true;
    for (std::size_t from = 0, at; (at = line.view().find("@_", from)) != npos;) {
      const std::string_view code = opening ? colours[HighlightColour] : colours[TextColour];
      replace(at, code);
      // The search resumes behind the inserted code, so a code containing "@" cannot become part
      // of a marker. If the code was cut at the end of the line, from may lie past the end, where
      // find simply returns npos.
      from = at + code.size();
      opening = !opening;
    }
    // The indent goes into a bounded line too, so it counts towards the 255 characters.
    Line written{"  "};
    written.append(line);
    return std::string(written.view()) + "\r\n";
  }
  // Returns the address of the slot, not its text: classes stay distinct even where their codes
  // are equal or empty, and nullptr means no class.
  auto code_of = [&colours](unsigned char c) -> const ColourCode* {
    if (c >= 'A' && c <= 'Z') return &colours[UpperColour];
    if (c == ' ' || (c >= 'a' && c <= 'z')) return &colours[LowerColour];
    if (c >= '0' && c <= '9') return &colours[DigitColour];
    if (c == 0x81 || c == 0x84 || c == 0x8E || c == 0x94 || c == 0x99 || c == 0x9A || c == 0xE1)
      return &colours[UmlautColour];
    // The ranges leave out "!" and the double quote just below 0x23, but take in "@" (0x40), so an
    // "@" that starts no marker is coloured.
    if ((c >= 0x23 && c <= 0x2F) || (c >= 0x3A && c <= 0x40)) return &colours[OtherColour];
    return nullptr;
  };
  const ColourCode* current = nullptr;
  bool split = false;
  std::size_t position = 1;
  while (position <= line.size()) {
    if (line.view().substr(position - 1, 2) == "@_") {
      replace(position - 1, colours[HighlightColour]);
      const std::size_t close =
          line.view().find("@_", position - 1 + colours[HighlightColour].size());
      // Without a closing marker the rest stays as it is, with no class codes.
      if (close == npos) break;
      replace(close, colours[TextColour]);
      position = close + colours[TextColour].size() + 1;
      continue;
    }
    // The cast matters where char is signed: bytes from 0x80 up would be negative and match none
    // of the umlauts.
    const ColourCode* code = code_of(static_cast<unsigned char>(line[position - 1]));
    if (code != nullptr && code != current) {
      line.insert(position - 1, *code);
      position += code->size();
      current = code;
      // position is 1-based and now names the character just coloured, so the piece includes it.
      // That is why this branch goes round again without the increment below.
      if (position >= 200) {
        Line piece{split ? "" : "  "};
        piece.append(line.view().substr(0, position));
        // 252 characters and the 3 of the cursor save make 255.
        out += piece.view().substr(0, 252);
        out += "\x1B[s";
        Line rest{"\x1B[u"};
        // A code cut at the end of the line can leave position past it, for example 258 on 255
        // characters, where substr would throw.
        if (position < line.size()) rest.append(line.view().substr(position));
        line = rest;
        // The first character behind the 3 of the cursor restore.
        position = 4;
        split = true;
        continue;
      }
    }
    ++position;
  }
  Line written{split ? "" : "  "};
  written.append(line);
  return out + std::string(written.view()) + "\r\n";
}

// Each vector path the processor has takes the same steps.
class ColouriseAgainstLiteralSteps : public kx::testing::OnEveryVectorPath {};
KX_ON_EVERY_VECTOR_PATH(ColouriseAgainstLiteralSteps);

TEST_P(ColouriseAgainstLiteralSteps, ManyLinesAndSettings) {
  // Six classes and colours share one text of 10 characters, so a comparison by text instead of by
  // class would show up. The empty digit code changes the class without moving the position, and
  // the highlight "@" can form a marker with an underscore behind it.
  ColourSettings odd;
  for (ColourCode* slot : {&odd[UpperColour], &odd[LowerColour], &odd[DigitColour],
                           &odd[OtherColour], &odd[UmlautColour], &odd[TextColour]}) {
    slot->assign("\x1B[1;33;44m");
  }
  odd[DigitColour].clear();
  odd[HighlightColour].assign("@");
  // The odd settings go in twice, and the second copy has class colouring switched on, so both
  // modes see them.
  std::vector<ColourSettings> settings{ColourSettings{}, by_class(), odd, odd};
  settings.back().char_class_colouring = true;

  // "@" and "_" stand in twice to make whole markers more frequent.
  constexpr std::string_view alphabet = "Aa b1.@_@_!\x84\xC4";
  // The fixed seed and plain remainders give the same lines on each run, so a failure can be
  // repeated.
  std::mt19937 random(1994);
  for (int i = 0; i < 4000; ++i) {
    // Mostly class changes and markers; every fourth line any bytes at all.
    std::string body(random() % 256, ' ');
    for (char& c : body) {
      c = i % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    }
    for (const ColourSettings& colours : settings) {
      ASSERT_EQ(colourise(body, colours), colourise_literally(body, colours))
          << "body line \"" << body << "\"";
    }
  }
}

// Every place in and around the blocks of characters taken at a time: one
// change, umlaut, byte of no class or marker in a run of one class, and
// flushes falling on every character of a block; markers at every place
// without class colouring too.
TEST_P(ColouriseAgainstLiteralSteps, EveryPlaceInABlock) {
  // Codes of 10 and 0 characters shift the splits to other places than the usual 7 do.
  ColourSettings long_codes = by_class();
  long_codes[UpperColour].assign("\x1B[1;33;44m");
  long_codes[UmlautColour].clear();
  std::vector<std::string> bodies;
  // Lengths on, just below and just above multiples of the block sizes, and one where the codes
  // push characters off the line.
  for (std::size_t length : {15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 127u, 128u, 129u, 250u}) {
    for (std::string_view insert :
         {"B", "1", "\x84", "\x82", "\x84\x82", "\x82\x84", "!", "@", "@_Xy@_", "B\x84"}) {
      // at == length puts the insert behind the last character.
      for (std::size_t at = 0; at <= length; ++at) {
        std::string body(length, 'a');
        body.insert(at, insert);
        bodies.push_back(body);
      }
    }
  }
  // Each further leading "a" moves all later changes by one place, and 40 of them cover more than
  // a block of 32.
  for (std::size_t lead = 0; lead < 40; ++lead) {
    for (std::string_view pair : {"Ab",
                                  "\x84"
                                  "b",
                                  "A\x82"}) {
      bodies.push_back(std::string(lead, 'a') + repeat(pair, 127));
      bodies.push_back(std::string(lead, 'a') + repeat(pair, 90) + std::string(80, 'a') +
                       repeat(pair, 20));
    }
  }
  for (const std::string& body : bodies) {
    for (const ColourSettings& colours : {by_class(), long_codes, ColourSettings{}}) {
      ASSERT_EQ(colourise(body, colours), colourise_literally(body, colours))
          << "body line \"" << body << "\"";
    }
  }
}

}  // namespace
}  // namespace kx::news
