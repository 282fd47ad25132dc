/*
 * Draws the framed title screen through a Host, from top border to bottom border. Rows are sent as
 * pieces with colour changes between them, and the frame colour is set again before each
 * right-hand border. Inside the frame every row is 73 columns wide, so the pieces of a row have to
 * add up to that.
 */
#include "plugin/title_screen.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "common/cp437_box.h"

namespace kx::nd {
namespace {

// PC text attributes.
constexpr unsigned char kFrameColour = 0x01;  // blue on black
constexpr unsigned char kTextColour = 0x03;   // cyan on black
constexpr unsigned char kLogoColour = 0x19;   // light blue on blue

using cp437::kBottomLeft;
using cp437::kBottomRight;
using cp437::kHorizontal;
using cp437::kTopLeft;
using cp437::kTopRight;
// A view of the single character, because concat takes only parts that convert to string_view,
// which a char does not.
constexpr std::string_view kVertical{&cp437::kVertical, 1};

constexpr std::string_view kLineEnd = "\n\r";
constexpr std::size_t kInteriorWidth = 73;

// Interior columns 1 to 73 of the logo rows: '^' an upper-half block, '#' a
// full block, ' ' a blank. The first row starts drawing in column 3, the
// others in column 6.
constexpr std::array<std::string_view, 5> kLogo = {
    "  ## ^^   ^^  ^^   ^^        ^^   ^^  ^^^^^^  ^^     ^^   ^^^^^^         ",
    "     ^^  ^^    ^^ ^^         ^^^  ^^  ^^      ^^  ^  ^^  ^^              ",
    "     ^^^^^      ^^^    ^^^^  ^^ ^ ^^  ^^^^^   ^^ ^^^ ^^   ^^^^^          ",
    "     ^^  ^^    ^^ ^^         ^^  ^^^  ^^      ^^^^ ^^^^       ^^         ",
    "     ^^   ^^  ^^   ^^        ^^   ^^  ^^^^^^  ^^^   ^^^  ^^^^^^          ",
};

// At most 69 columns; shown in cyan with blanks after it.
constexpr std::string_view kTitle = "KX-ND  \xFA  Neuigkeiten aus der Mailbox";

// The fold over the comma operator appends the parts from left to right.
template <typename... Parts>
std::string concat(const Parts&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

std::string border(char left, char right) {
  std::string line = " ";
  line += left;
  line.append(kInteriorWidth, kHorizontal);
  line += right;
  line += kLineEnd;
  return line;
}

// Counts bytes, which equals columns for these single-byte texts. A longer text is returned uncut
// and would push the right border outwards.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

// The row must contain at least one block: for a blank row the search returns npos and building
// the string of blanks would throw.
void draw_logo_row(Host& host, std::string_view interior) {
  const auto first_block = interior.find_first_not_of(' ');
  host.print(concat(" ", kVertical, std::string(first_block, ' ')));

  std::size_t column = first_block;
  // At the top of the loop column always stands on a block, so each pass moves forward. In the
  // first logo row "##" covers indexes 2 and 3, block_end is 4 and the next block starts at 5.
  while (column < interior.size()) {
    // The min turns npos, meaning no further blank, into the end of the row; the search for the
    // next block below does the same.
    const auto block_end = std::min(interior.find(' ', column), interior.size());
    std::string blocks;
    for (char sketch : interior.substr(column, block_end - column)) {
      blocks += sketch == '#' ? cp437::kFullBlock : cp437::kUpperHalfBlock;
    }
    host.set_colour(kLogoColour);
    host.print(blocks);
    // Reset before the blanks are printed, since the logo colour's blue background would otherwise
    // show between the letters.
    host.set_colour(kFrameColour);

    const auto next_block = std::min(interior.find_first_not_of(' ', block_end), interior.size());
    std::string blanks(next_block - block_end, ' ');
    // The last blank run closes the row.
    if (next_block == interior.size()) blanks = concat(blanks, kVertical, kLineEnd);
    host.print(blanks);
    column = next_block;
  }
}

}  // namespace

void draw_title_screen(Host& host, std::string_view user_name) {
  const std::string separator = border(cp437::kTeeRight, cp437::kTeeLeft);

  host.set_colour(kFrameColour);
  host.print(border(kTopLeft, kTopRight));

  host.print(concat(" ", kVertical, "  "));
  host.set_colour(kTextColour);
  // 69 columns plus two blanks on either side make the 73 inside the frame.
  host.print(padded(kTitle, 69));
  host.set_colour(kFrameColour);
  host.print(concat("  ", kVertical, kLineEnd));

  host.print(separator);
  for (std::string_view row : kLogo) draw_logo_row(host, row);
  host.print(separator);

  // The 22 columns include the leading blank and the border, which leaves 20 inside; with the 53
  // below that makes 73.
  host.print(padded(concat(" ", kVertical), 22));
  host.set_colour(kTextColour);
  host.print(padded("Version : 1.03 vom 22.11.1994", 53));
  host.set_colour(kFrameColour);
  host.print(concat(kVertical, kLineEnd));

  host.print(separator);

  // The row adds up as 3 blanks, 25 columns of text, 36 for the name and 9 blanks, with \x07 and
  // \x01 counted as taking no column. A name longer than 36 moves the right border.
  host.print(concat(" ", kVertical, "   "));
  host.set_colour(kTextColour);
  // The host pads the name to 36 columns and never cuts it.
  host.print("Wichtige Neuigkeiten f\x81r \x07%-36s\x01", user_name);
  host.set_colour(kFrameColour);
  host.print(concat("         ", kVertical, kLineEnd));

  host.print(border(kBottomLeft, kBottomRight));
}

}  // namespace kx::nd
