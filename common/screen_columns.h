// How much of a caller's screen a line of a bulletin takes: the bulletins are
// made for 80 columns, and a line that fills the last one makes terminals
// that wrap there (SyncTERM does) put a blank line behind it.
#pragma once

#include <cstddef>
#include <string_view>

namespace kx::screen_width {

inline constexpr std::size_t kColumns = 80;
// The widest a line may be without wrapping on any caller's terminal.
inline constexpr std::size_t kLineColumns = kColumns - 1;
inline constexpr std::size_t kTabStop = 8;

// The columns a line of code page 437 takes from column 1: every byte from
// 0x20 up but 0x7F takes one, an escape sequence ("ESC [" up to its final
// byte, or ESC and one byte) none, a tab runs to the next tab stop (the last
// column at the latest), a backspace goes back one and CR to the start;
// other control bytes take none. The widest the cursor reached counts.
std::size_t columns_of(std::string_view cp437);

}  // namespace kx::screen_width
