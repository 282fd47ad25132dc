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
// Between the frame lines: 73 columns, or up to 77 for longer texts, so that
// a row stays within 80 columns.
constexpr std::size_t kInteriorWidth = 73;
constexpr std::size_t kWidestInterior = 77;
// The greeting's field for the name: the host pads it and never cuts it.
constexpr std::size_t kNameField = 36;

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

// In front of the title, which is shown in cyan with blanks after it.
constexpr std::string_view kTitleName = "KX-ND  \xFA  ";
// Where each text row's text begins within the interior: the title behind
// two blanks (and two before the frame), the version behind 20, the
// greeting behind three.
constexpr std::size_t kTitleMargin = 2;
constexpr std::size_t kVersionIndent = 20;
constexpr std::size_t kGreetingIndent = 3;

// The fold over the comma operator appends the parts from left to right.
template <typename... Parts>
std::string concat(const Parts&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

std::string border(char left, char right, std::size_t interior) {
  std::string line = " ";
  line += left;
  line.append(interior, kHorizontal);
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

// interior: the sketch of the row; widths past it are blank.
void draw_logo_row(Host& host, std::string_view interior, std::size_t width) {
  const auto first_block = interior.find_first_not_of(' ');
  host.print(concat(" ", kVertical, std::string(first_block, ' ')));

  std::size_t column = first_block;
  while (column < interior.size()) {
    const auto block_end = std::min(interior.find(' ', column), interior.size());
    std::string blocks;
    for (char sketch : interior.substr(column, block_end - column)) {
      blocks += sketch == '#' ? cp437::kFullBlock : cp437::kUpperHalfBlock;
    }
    host.set_colour(kLogoColour);
    host.print(blocks);
    host.set_colour(kFrameColour);

    const auto next_block = std::min(interior.find_first_not_of(' ', block_end), interior.size());
    std::string blanks(next_block - block_end, ' ');
    // The last blank run closes the row.
    if (next_block == interior.size()) {
      blanks = concat(blanks, std::string(width - interior.size(), ' '), kVertical, kLineEnd);
    }
    host.print(blanks);
    column = next_block;
  }
}

}  // namespace

void draw_title_screen(Host& host, std::string_view user_name, const language::Language& language) {
  // TRANSLATORS: the title of the title screen, behind the name KX-ND.
  const std::string title = concat(kTitleName, language.tr("Neuigkeiten aus der Mailbox"));
  // TRANSLATORS: the plug-in's version and its date.
  const std::string version =
      language::filled(language.tr("Version : %s vom %s"), {"1.03", "22.11.1994"});
  // TRANSLATORS: in front of the caller's name, which gets 36 columns.
  const std::string greeting = concat(language.tr("Wichtige Neuigkeiten f\x81r"), " ");
  const std::size_t interior =
      std::clamp(std::max({title.size() + 2 * kTitleMargin, version.size() + kVersionIndent,
                           greeting.size() + kGreetingIndent + kNameField + 1}),
                 kInteriorWidth, kWidestInterior);
  const std::string separator = border(cp437::kTeeRight, cp437::kTeeLeft, interior);
  // What the widest frame cannot hold is cut.
  auto fitted = [](std::string_view text, std::size_t room) {
    return padded(text.substr(0, room), room);
  };

  host.set_colour(kFrameColour);
  host.print(border(kTopLeft, kTopRight, interior));

  host.print(concat(" ", kVertical, std::string(kTitleMargin, ' ')));
  host.set_colour(kTextColour);
  host.print(fitted(title, interior - 2 * kTitleMargin));
  host.set_colour(kFrameColour);
  host.print(concat(std::string(kTitleMargin, ' '), kVertical, kLineEnd));

  host.print(separator);
  for (std::string_view row : kLogo) draw_logo_row(host, row, interior);
  host.print(separator);

  host.print(padded(concat(" ", kVertical), 2 + kVersionIndent));
  host.set_colour(kTextColour);
  host.print(fitted(version, interior - kVersionIndent));
  host.set_colour(kFrameColour);
  host.print(concat(kVertical, kLineEnd));

  host.print(separator);

  host.print(concat(" ", kVertical, std::string(kGreetingIndent, ' ')));
  host.set_colour(kTextColour);
  const std::string shown_greeting =
      greeting.substr(0, interior - kGreetingIndent - kNameField - 1);
  // The name is the format's one field: the host pads it and never cuts it.
  host.print(shown_greeting + "\x07%-36s\x01", user_name);
  host.set_colour(kFrameColour);
  host.print(
      concat(std::string(interior - kGreetingIndent - shown_greeting.size() - kNameField, ' '),
             kVertical, kLineEnd));

  host.print(border(kBottomLeft, kBottomRight, interior));
}

}  // namespace kx::nd
