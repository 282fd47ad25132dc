// kx-preview: one display file drawn as a PNG picture of the caller's screen.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "preview/screen_picture.h"

namespace kx::preview {

inline constexpr int kExitDrawn = 0;
inline constexpr int kExitNotDrawn = 1;
inline constexpr int kExitUsage = 2;

// Draws the screen that terminal_bytes leave (see draw_screen) and writes
// the picture whole to path; tells its size.
Result<Picture> write_screen_picture(const std::string& path, std::string_view terminal_bytes,
                                     std::size_t rows);

// The words after the program name; messages for the user go to errors, the
// name of the picture written to out. Returns the exit status.
int run_preview(std::span<const char* const> words, std::ostream& out, std::ostream& errors);

std::string preview_usage_text();

}  // namespace kx::preview
