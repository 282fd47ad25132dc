// "kx-ndh.ini" in the host's system folder: the settings of a run started
// without arguments.
#pragma once

#include <optional>

#include "language/language.h"
#include "plugin/display_settings.h"
#include "plugin/host.h"

namespace kx::nd {

// Empty when the file is missing; the caller has then been told, in
// language, and waits for Enter. A key missing from the file leaves its
// setting empty.
std::optional<DisplaySettings> read_display_settings(Host& host,
                                                     const language::Language& language = {});

}  // namespace kx::nd
