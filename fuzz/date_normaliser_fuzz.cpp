// The date normaliser: any date line gives a date text within a line.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "generator/date_normaliser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kx::news::Line date = kx::news::normalise_date(kx::fuzz::as_text(data, size));
  if (date.size() > kx::news::Line::capacity) std::abort();
  return 0;
}
