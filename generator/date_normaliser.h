#pragma once

#include <string_view>

#include "generator/bounded_text.h"
#include "generator/padded_line.h"

namespace kx::news {

// Turns a topic's free-form date line ("12.05.94") into the date text of its
// header box ("12 Mai 94").
Line normalise_date(std::string_view date_line);
// The same for a line read from the source, with its padding behind it.
Line normalise_date(PaddedLine date_line);

}  // namespace kx::news
