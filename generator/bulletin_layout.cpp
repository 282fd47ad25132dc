/*
 * Builds the fixed opening and closing of a bulletin as lists of pieces and sends them to its
 * file. The builders touch no file, so their bytes can be checked alone; each writer passes a
 * builder's list to write_pieces, which writes it in order, flushes and lets the guard report a
 * failure by part and bulletin. The status handed in has to be the one the bulletin was built
 * with, since its failures stay pending there.
 */
#include "generator/bulletin_layout.h"

#include "common/bulletin_frame.h"
#include "common/cp437_box.h"

namespace kx::news {
namespace {

using bulletin_frame::kAnsiFooterStart;
using bulletin_frame::kFooterIndent;
using cp437::kBottomLeft;
using cp437::kBottomRight;
using cp437::kHorizontal;
using cp437::kTopLeft;
using cp437::kTopRight;
using cp437::kVertical;

// With the indent and two corners, a rule of 73 makes a row of 76 columns.
std::string rule() { return std::string(bulletin_frame::kFooterRule, kHorizontal); }

std::string_view bulletin_name(BulletinMode mode) {
  return mode == BulletinMode::Ascii ? "the ASCII bulletin" : "the ANSI bulletin";
}

Checked write_pieces(const std::vector<LayoutPiece>& pieces, std::string_view part,
                     BulletinMode mode, BulletinFile& bulletin, const IoStatus& status) {
  std::string location =
      "writing the " + std::string(part) + " of " + std::string(bulletin_name(mode));
  for (const LayoutPiece& piece : pieces) {
    bulletin.write(piece.text);
    if (piece.line_end) bulletin.write(kLineEnd);
  }
  // A guarded write fails when its bytes cannot be stored: with a buffered
  // file that means storing them now. The part's pieces share their place,
  // so that one write of them all tells the same as one write each.
  bulletin.flush();
  return guard(status, location);
}

}  // namespace

std::vector<LayoutPiece> bulletin_preamble(BulletinMode mode) {
  if (mode == BulletinMode::Ascii) return {{"\x02\x0C", true}};
  // The background is set before the clearing, for terminals that erase in the current background.
  return {{"\x1B[40m\x1B[2J", false}};
}

std::vector<LayoutPiece> bulletin_footer(BulletinMode mode, const BulletinTexts& texts) {
  // The credit arrives padded to the rule's width, which keeps the right bar under its corner.
  const std::string& credit = texts.credit;
  if (mode == BulletinMode::Ascii) {
    return {
        {std::string(kFooterIndent), true},
        {std::string(kFooterIndent) + kTopLeft + rule() + kTopRight, true},
        {std::string(kFooterIndent) + kVertical + credit + kVertical, true},
        {std::string(kFooterIndent) + kBottomLeft + rule() + kBottomRight, true},
        {std::string(14, ' ') + texts.ascii_prompt + kWaitForEnter, true},
    };
  }
  // The bold blue set behind the credit stays in force, so the bottom border needs no code and
  // equals the ASCII one.
  return {
      {std::string(kAnsiFooterStart), true},
      {std::string(kFooterIndent) + "\x1B[0;1;34m" + kTopLeft + rule() + kTopRight, true},
      {std::string(kFooterIndent) + kVertical + "\x1B[0;36m" + credit + "\x1B[1;34m" + kVertical,
       true},
      {std::string(kFooterIndent) + kBottomLeft + rule() + kBottomRight, true},
      {std::string(14, ' ') + texts.ansi_prompt + kWaitForEnter, true},
  };
}

Checked write_bulletin_preamble(BulletinMode mode, BulletinFile& bulletin, const IoStatus& status) {
  return write_pieces(bulletin_preamble(mode), "preamble", mode, bulletin, status);
}

Checked write_bulletin_footer(BulletinMode mode, const BulletinTexts& texts, BulletinFile& bulletin,
                              const IoStatus& status) {
  return write_pieces(bulletin_footer(mode, texts), "footer", mode, bulletin, status);
}

}  // namespace kx::news
