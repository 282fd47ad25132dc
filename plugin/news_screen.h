// What the caller sees once the bulletin is found and dated; ends the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "language/language.h"
#include "plugin/host.h"

namespace kx::nd {

// verdict: compare_date_time(last login, bulletin stamp), so +1 means the
// caller logged in after the bulletin was written. The caller reads it in
// language.
void show_news_screen(Host& host, std::int16_t verdict, std::string_view question_mode,
                      std::string_view base_name, const language::Language& language = {});

}  // namespace kx::nd
