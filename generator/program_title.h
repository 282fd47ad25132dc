// The title the generator shows of itself: the console's first row, and the
// heart of the credit line in the footer box of both bulletins.
#pragma once

#include <string_view>

namespace kx::news {

// Part of the output format, fixed like every other byte of the bulletins
// and the console: not the release number, which lives in CMakeLists.txt
// (--version shows it). A new release leaves this text as it is.
inline constexpr std::string_view kProgramTitle = "KX-NEWS version 1.50";

}  // namespace kx::news
