// The framed title screen: 13 rows of 76 columns, the caller's name in the
// last text row.
#pragma once

#include <string_view>

#include "plugin/host.h"

namespace kx::nd {

// Starts with colour 0x01 and leaves it in effect; does not clear the screen.
void draw_title_screen(Host& host, std::string_view user_name);

}  // namespace kx::nd
