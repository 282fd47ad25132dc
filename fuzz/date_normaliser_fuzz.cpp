// The date normaliser: any date line gives a date text within a line, the
// same from the line as the source hands it out, padded.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "generator/date_normaliser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kx::news::Line;
  const std::string_view text = kx::fuzz::as_text(data, size);
  const Line date = kx::news::normalise_date(text);
  if (date.size() > Line::capacity) std::abort();
  const std::string_view line = text.substr(0, Line::capacity);
  std::array<char, Line::capacity + kx::news::kLinePadding> padded;
  padded.fill('.');
  std::copy(line.begin(), line.end(), padded.begin());
  if (kx::news::normalise_date(kx::news::PaddedLine{{padded.data(), line.size()}}).view() !=
      date.view())
    std::abort();
  return 0;
}
