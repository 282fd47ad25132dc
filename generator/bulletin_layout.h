// The fixed parts of both bulletin files: the preamble that clears the
// caller's screen, and the footer box with the closing prompt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "generator/bulletin_file.h"
#include "generator/bulletin_mode.h"
#include "generator/bulletin_texts.h"
#include "generator/io_status.h"

namespace kx::news {

// Both closing prompts end in this byte: the host waits there for Enter.
inline constexpr char kWaitForEnter = 0x01;

// One piece of a fixed part: its text, then a line end or not.
struct LayoutPiece {
  std::string text;
  bool line_end;
};

std::vector<LayoutPiece> bulletin_preamble(BulletinMode mode);
// The footer's texts are those of texts' language.
std::vector<LayoutPiece> bulletin_footer(BulletinMode mode, const BulletinTexts& texts);

// Each text and each line end is a guarded operation.
Checked write_bulletin_preamble(BulletinMode mode, BulletinFile& bulletin, const IoStatus& status);
Checked write_bulletin_footer(BulletinMode mode, const BulletinTexts& texts, BulletinFile& bulletin,
                              const IoStatus& status);

}  // namespace kx::news
