// Code page 437 line drawing and blocks, as the bulletins and the title
// screen draw their frames.
#pragma once

namespace kx::cp437 {

inline constexpr char kHorizontal = '\xC4';      // ─
inline constexpr char kVertical = '\xB3';        // │
inline constexpr char kTopLeft = '\xDA';         // ┌
inline constexpr char kTopRight = '\xBF';        // ┐
inline constexpr char kBottomLeft = '\xC0';      // └
inline constexpr char kBottomRight = '\xD9';     // ┘
inline constexpr char kTeeRight = '\xC3';        // ├, the line goes on to the right
inline constexpr char kTeeLeft = '\xB4';         // ┤, the line goes on to the left
inline constexpr char kUpperHalfBlock = '\xDF';  // ▀
inline constexpr char kFullBlock = '\xDB';       // █

}  // namespace kx::cp437
