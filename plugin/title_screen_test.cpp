/*
 * Pins the title screen by recording the calls that draw_title_screen makes on a RecordingHost.
 * rows_of cuts the calls into screen rows, row_text and columns turn a row back into text and its
 * width, and cp437 builds the expected frame bytes from readable sketches. The tests go from the
 * bytes of the whole screen to single calls, then to row widths, the caller's name, the logo's
 * colour runs and frames that widen for another language.
 */
#include "plugin/title_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/testing/mo_file.h"
#include "plugin/testing/recording_host.h"

namespace kx::nd {
namespace {

using testing::Call;
using testing::RecordingHost;
namespace call = testing::call;

// Test sketch of CP437: frame corners, tees and lines, half and full blocks.
std::string cp437(std::string_view sketch) {
  std::string out;
  for (char c : sketch) {
    switch (c) {
      case '[':
        out += '\xDA';
        break;
      case ']':
        out += '\xBF';
        break;
      case '{':
        out += '\xC0';
        break;
      case '}':
        out += '\xD9';
        break;
      case '<':
        out += '\xC3';
        break;
      case '>':
        out += '\xB4';
        break;
      case '=':
        out += '\xC4';
        break;
      case '|':
        out += '\xB3';
        break;
      case '^':
        out += '\xDF';
        break;
      case '#':
        out += '\xDB';
        break;
      default:
        // Other bytes pass unchanged, so \x81 or \xFA can stand in a sketch as they are. The
        // mapped signs cannot: a literal '=' would come out as a frame line.
        out += c;
    }
  }
  return out;
}

// The calls of one screen row each, a row ending with the print of its "\n\r".
std::vector<std::vector<Call>> rows_of(const std::vector<Call>& calls) {
  // Starts with one open row; the last line end leaves such a row empty, and the pop below removes
  // it. Without calls the result has no rows. A call after the last line end would stay as an
  // extra row, so a check for 13 rows catches that too.
  std::vector<std::vector<Call>> rows(1);
  for (const Call& c : calls) {
    rows.back().push_back(c);
    if (c.operation == "print" && c.text.ends_with("\n\r")) rows.emplace_back();
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// Colour calls add nothing. A value is put into its format here, so the padding of %-36s counts in
// the row's text.
std::string row_text(const std::vector<Call>& row) {
  std::string text;
  for (const Call& c : row) {
    if (c.operation == "print") text += testing::expand(c.text, c.value.value_or(""));
  }
  return text;
}

// Columns on the caller's screen: colour bytes and the line end take none.
std::size_t columns(std::string_view text) {
  std::size_t n = 0;
  // unsigned char is needed: as a signed char, a frame byte such as 0xC4 would be negative and not
  // counted as above 0x07.
  for (unsigned char c : text) {
    if (c > 0x07 && c != '\n' && c != '\r') ++n;
  }
  return n;
}

std::vector<Call> drawn(std::string_view name) {
  RecordingHost host;
  draw_title_screen(host, name);
  return host.calls();
}

TEST(TitleScreen, PinnedByteForByte) {
  // The name's literal is split off after \x07 because a hex escape takes in the hex digits that
  // follow, and the E of Erika is one. The name's 16 characters and 20 blanks fill its field of
  // 36.
  const char* const expected_rows[] = {
      " [=========================================================================]",
      " |  KX-ND  \xFA  Neuigkeiten aus der Mailbox                                  |",
      " <=========================================================================>",
      " |  ## ^^   ^^  ^^   ^^        ^^   ^^  ^^^^^^  ^^     ^^   ^^^^^^         |",
      " |     ^^  ^^    ^^ ^^         ^^^  ^^  ^^      ^^  ^  ^^  ^^              |",
      " |     ^^^^^      ^^^    ^^^^  ^^ ^ ^^  ^^^^^   ^^ ^^^ ^^   ^^^^^          |",
      " |     ^^  ^^    ^^ ^^         ^^  ^^^  ^^      ^^^^ ^^^^       ^^         |",
      " |     ^^   ^^  ^^   ^^        ^^   ^^  ^^^^^^  ^^^   ^^^  ^^^^^^          |",
      " <=========================================================================>",
      " |                    Version : 1.03 vom 22.11.1994                        |",
      " <=========================================================================>",
      " |   Wichtige Neuigkeiten f\x81r \x07"
      "Erika Mustermann                    \x01         |",
      " {=========================================================================}",
  };
  std::string expected;
  for (const char* row : expected_rows) expected += cp437(row) + "\n\r";

  RecordingHost host;
  draw_title_screen(host, "Erika Mustermann");
  EXPECT_EQ(host.screen(), expected);
}

// The text rows add up to 76 columns: the title is 4 + 69 + 3, the version 22 + 53 + 1, the
// greeting 5 + 25 + 36 + 10. They go back to 0x01 before the frame's right side, so the separators
// need no colour call of their own.
TEST(TitleScreen, FrameRowsCallByCall) {
  const auto rows = rows_of(drawn("Erika Mustermann"));
  ASSERT_EQ(rows.size(), 13u);
  const std::string top = cp437(" [" + std::string(73, '=') + "]\n\r");
  const std::string separator = cp437(" <" + std::string(73, '=') + ">\n\r");
  const std::string bottom = cp437(" {" + std::string(73, '=') + "}\n\r");

  EXPECT_EQ(rows[0], (std::vector<Call>{call::colour(0x01), call::print(top)}));
  EXPECT_EQ(rows[1],
            (std::vector<Call>{
                call::print(cp437(" |  ")),
                call::colour(0x03),
                call::print("KX-ND  \xFA  Neuigkeiten aus der Mailbox" + std::string(32, ' ')),
                call::colour(0x01),
                call::print(cp437("  |\n\r")),
            }));
  EXPECT_EQ(rows[2], std::vector<Call>{call::print(separator)});
  EXPECT_EQ(rows[8], std::vector<Call>{call::print(separator)});
  EXPECT_EQ(rows[9], (std::vector<Call>{
                         call::print(cp437(" |") + std::string(20, ' ')),
                         call::colour(0x03),
                         call::print("Version : 1.03 vom 22.11.1994" + std::string(24, ' ')),
                         call::colour(0x01),
                         call::print(cp437("|\n\r")),
                     }));
  EXPECT_EQ(rows[10], std::vector<Call>{call::print(separator)});
  EXPECT_EQ(rows[11],
            (std::vector<Call>{
                call::print(cp437(" |   ")),
                call::colour(0x03),
                call::print("Wichtige Neuigkeiten f\x81r \x07%-36s\x01", "Erika Mustermann"),
                call::colour(0x01),
                call::print(cp437("         |\n\r")),
            }));
  EXPECT_EQ(rows[12], std::vector<Call>{call::print(bottom)});
}

// The names take 0, 16 and 36 columns; 36 fills the %-36s field exactly. A longer name would push
// the frame's right side out, as printf pads to the width but does not cut.
TEST(TitleScreen, EveryRowIs76Columns) {
  for (const std::string& name :
       {std::string(), std::string("Erika Mustermann"), std::string(36, 'N')}) {
    const auto rows = rows_of(drawn(name));
    ASSERT_EQ(rows.size(), 13u) << name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string text = row_text(rows[i]);
      EXPECT_EQ(columns(text), 76u) << "row " << i + 1 << " with name '" << name << "'";
      EXPECT_TRUE(text.ends_with(cp437("|\n\r")) || text.ends_with(cp437("]\n\r")) ||
                  text.ends_with(cp437(">\n\r")) || text.ends_with(cp437("}\n\r")))
          << "row " << i + 1;
    }
  }
}

// The name looks like conversions and has dots up to the full 36 columns. It must arrive as the
// call's value beside an unchanged format; inside the format, its %s and %n would be taken as
// conversions.
TEST(TitleScreen, NameIsAValueNeverAFormat) {
  std::string name = "%s%n%-36s";
  name.resize(36, '.');
  const auto rows = rows_of(drawn(name));
  EXPECT_EQ(rows[11][2], call::print("Wichtige Neuigkeiten f\x81r \x07%-36s\x01", name));
}

TEST(TitleScreen, LogoRowsFollowTheLayout) {
  const auto rows = rows_of(drawn("Erika Mustermann"));
  ASSERT_EQ(rows.size(), 13u);
  int full_block_runs = 0;
  for (std::size_t r = 3; r <= 7; ++r) {
    const auto& row = rows[r];
    SCOPED_TRACE("row " + std::to_string(r + 1));
    // Begins in colour 0x01 from the row before, with the logo's first column.
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.front(), call::print(cp437(r == 3 ? " |  " : " |     ")));

    unsigned char colour = 0x01;
    std::size_t column = 0;  // interior column of the next text, 1-based after the frame
    for (std::size_t i = 0; i < row.size(); ++i) {
      const Call& c = row[i];
      if (c.operation == "set_colour") {
        colour = static_cast<unsigned char>(c.number);
        continue;
      }
      ASSERT_EQ(c.operation, "print");
      ASSERT_FALSE(c.value.has_value());
      if (i == 0) {
        // The blank and the frame's side, two columns, are not interior. " |  " has 4 characters,
        // so the next text starts at column 3; " |     " has 7, so there it starts at column 6.
        column = c.text.size() - 2 + 1;
        continue;
      }
      const bool blocks = c.text.find_first_not_of("\xDF\xDB") == std::string::npos;
      if (blocks) {
        EXPECT_EQ(colour, 0x19);
        EXPECT_GE(column, 3u);
        EXPECT_LE(column + c.text.size() - 1, 69u);
        if (c.text.find('\xDB') != std::string::npos) {
          EXPECT_EQ(c.text, "\xDB\xDB");
          EXPECT_EQ(r, 3u) << "full blocks only in the first logo row";
          ++full_block_runs;
        }
        // Block runs alternate with blank runs.
        ASSERT_LT(i + 2, row.size());
        EXPECT_EQ(row[i + 1], call::colour(0x01));
      } else {
        EXPECT_EQ(colour, 0x01);
        // For a text of blanks only, find_first_not_of gives npos and substr keeps it whole. The
        // row's last text is blanks plus the frame's right side.
        const std::string blanks = c.text.substr(0, c.text.find_first_not_of(' '));
        EXPECT_FALSE(blanks.empty());
        EXPECT_TRUE(c.text == blanks || c.text == blanks + cp437("|\n\r")) << c.text;
        EXPECT_EQ(c.text.ends_with("\n\r"), i + 1 == row.size());
      }
      // The last text ends in the frame's side, \n and \r, three bytes that fill no interior
      // column. As columns count from 1, ending at 74 means that 1 to 73 are filled.
      column += c.text.ends_with("\n\r") ? c.text.size() - 3 : c.text.size();
    }
    EXPECT_EQ(colour, 0x01);
    EXPECT_EQ(column, 74u) << "filled up to interior column 73";
  }
  EXPECT_EQ(full_block_runs, 1);
}

language::Language language_of(const std::vector<language::testing::MoText>& texts) {
  auto catalogue = language::Catalogue::parse(language::testing::mo_file(texts));
  // ASSERT_TRUE cannot be used in a function that returns a value, so a bad catalogue is reported
  // here and an empty one goes on into the test.
  EXPECT_TRUE(catalogue) << catalogue.error();
  return language::Language("xx", catalogue ? std::move(catalogue.value()) : language::Catalogue());
}

TEST(TitleScreen, TheFrameFollowsTheTextsOfTheLanguageWithin80Columns) {
  const std::string long_text(90, 'w');
  struct Case {
    const char* what;
    language::Language language;
    std::size_t width;
  };
  // The keys are the German texts in UTF-8, although the screen shows CP437: f\xC3\xBCr here is
  // f\x81r there. The title row explains the 77: 10 columns up to the translated text, 60 for the
  // text, and 4 + 3 for the frame and its blanks. The German title row needs only 44, so that
  // frame stays at 76.
  const Case cases[] = {
      {"German", {}, 76},
      {"English", language::load_language("en", {KX_LOCALE_BUILD_DIR}).language, 76},
      {"a greeting of 36 columns",
       language_of({{"Wichtige Neuigkeiten f\xC3\xBCr", std::string(36, 'g')}}), 80},
      {"a title of 70 columns",
       language_of({{"Neuigkeiten aus der Mailbox", std::string(60, 't')}}), 77},
      {"texts too long for any frame",
       language_of({{"Neuigkeiten aus der Mailbox", long_text},
                    {"Version : %s vom %s", "Version %s " + long_text + " %s"},
                    {"Wichtige Neuigkeiten f\xC3\xBCr", long_text}}),
       80},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    draw_title_screen(host, "Erika Mustermann", c.language);
    const auto rows = rows_of(host.calls());
    ASSERT_EQ(rows.size(), 13u) << c.what;
    for (const auto& row : rows) {
      const std::string text = row_text(row);
      EXPECT_EQ(columns(text), c.width) << c.what << ": " << text;
      EXPECT_TRUE(text.ends_with("\n\r")) << c.what;
    }
    EXPECT_NE(row_text(rows[11]).find("Erika Mustermann"), std::string::npos)
        << c.what << ": the name is never cut";
  }
}

}  // namespace
}  // namespace kx::nd
