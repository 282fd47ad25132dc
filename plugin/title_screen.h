// The framed title screen: 13 rows, the caller's name in the last text row.
// The frame is 76 columns wide, or wider, up to 80, where the texts of the
// caller's language need it.
#pragma once

#include <string_view>

#include "language/language.h"
#include "plugin/host.h"

namespace kx::nd {

// Starts with colour 0x01 and leaves it in effect; does not clear the screen.
void draw_title_screen(Host& host, std::string_view user_name,
                       const language::Language& language = {});

}  // namespace kx::nd
