// What a caller's screen shows after a display file, read the way pex-host
// shows it to a caller.
#pragma once

#include <cstddef>
#include <string>

#include "common/result.h"

namespace kx::preview {

// Larger display files are refused rather than drawn: no bulletin comes
// near, and the picture would not fit the row limit anyway.
inline constexpr std::size_t kMostDisplayBytes = 8 * 1024 * 1024;

// The terminal bytes of the screen after the file: the file's host codes
// handled as pex-host handles them (0x0C clears the screen, 0x01 waits for
// Enter and shows nothing, 0x02 is dropped, 0x1A ends the file), everything
// since the last clear. Fails with a message for a missing or unreadable
// file, a folder or another thing that is no file, an empty file and one
// that is too large.
Result<std::string> screen_of_display_file(const std::string& path);

}  // namespace kx::preview
