// One run of the plug-in for the current caller, from its arguments to the
// end of the news screen.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/host.h"

namespace kx::nd {

// arguments as the host passes them: [0] unused, [1] the display-file base
// name, [2] the question mode, the rest ignored. Without [1] the settings come
// from "kx-ndh.ini". The caller's texts are in the language the host names
// in the caller's record, else in the one the settings file names, else
// German; catalogue_folders are where their catalogues may be.
void run_plugin(Host& host, std::span<const std::string_view> arguments,
                const std::vector<std::string>& catalogue_folders = {});

}  // namespace kx::nd
