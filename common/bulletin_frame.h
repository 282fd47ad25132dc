// The frames of a bulletin, as kx-news draws them and pex-host finds a
// bulletin's topics by them: each topic opens with a header box, and a
// footer box closes the bulletin.
#pragma once

#include <cstddef>
#include <string_view>

namespace kx::bulletin_frame {

// A header box's left corners stand behind this many blanks, its middle line
// starts with kTitleIndent blanks and a rule of kTitleRule in front of the
// bracket around the title.
inline constexpr std::size_t kCornerIndent = 6;
inline constexpr std::size_t kTitleIndent = 2;
inline constexpr std::size_t kTitleRule = 4;
// The colour of a header box's frame in News.Ans.
inline constexpr std::string_view kAnsiFrameColour = "\x1B[1;34m";

// The footer box stands behind one blank, with this long a rule between its
// corners. News.Asc has a line of that one blank above it; News.Ans sends
// the cursor back to the first column instead.
inline constexpr std::string_view kFooterIndent = " ";
inline constexpr std::size_t kFooterRule = 73;
inline constexpr std::string_view kAnsiFooterStart = "\x1B[255D\x1B[40m";

}  // namespace kx::bulletin_frame
