// One run of the plug-in for the current caller, from its arguments to the
// end of the news screen.
#pragma once

#include <span>
#include <string_view>

#include "plugin/host.h"

namespace kx::nd {

// arguments as the host passes them: [0] unused, [1] the display-file base
// name, [2] the question mode, the rest ignored. Without [1] the settings come
// from "kx-ndh.ini".
void run_plugin(Host& host, std::span<const std::string_view> arguments);

}  // namespace kx::nd
