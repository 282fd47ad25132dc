#pragma once

#include <optional>
#include <string_view>

#include "generator/bounded_text.h"
#include "generator/padded_line.h"

namespace kx::news {

// Turns a topic's free-form date line ("12.05.94") into the date text of its
// header box ("12 Mai 94").
Line normalise_date(std::string_view date_line);
// The same for a line read from the source, with its padding behind it.
Line normalise_date(PaddedLine date_line);
// Whether the rules read the line as a date at all; one they cannot read
// becomes the fixed fallback date.
bool reads_as_date(std::string_view date_line);

// The month (1 to 12) whose name a date text shows ("Mai" is 5), or none.
std::optional<int> month_of_name(std::string_view name);

}  // namespace kx::news
