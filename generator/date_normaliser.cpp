#include "date_normaliser.h"

namespace kx {

Line normalise_date(std::string_view date_line) { return Line{date_line}; }

}  // namespace kx
