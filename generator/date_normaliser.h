#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "generator/bounded_text.h"
#include "generator/padded_line.h"

namespace kx::news {

// The names a date text gives the months 1 to 12, in the bulletins'
// language: German ("Jan", "Feb", "M\x84r", ... "Dez") unless told. Each is
// kept padded, so that it is appended as a piece.
class MonthNames {
 public:
  // Longer names are cut: a name takes its room in the header box.
  static constexpr std::size_t kLongest = 12;

  MonthNames();
  // CP437 names of January to December.
  explicit MonthNames(const std::array<std::string_view, 12>& names);

  // month: 1 to 12.
  std::string_view name(int month) const { return {names_[month - 1].data(), sizes_[month - 1]}; }
  // The same, with padding behind it that may be copied along.
  const char* padded(int month) const { return names_[month - 1].data(); }
  // The month (1 to 12) with this name, or none.
  std::optional<int> month_of(std::string_view name) const;

 private:
  std::array<std::array<char, Line::kPaddedPiece>, 12> names_{};
  std::array<std::uint8_t, 12> sizes_{};
};

// The German names, the bulletins' own.
const MonthNames& german_month_names();

// Turns a topic's free-form date line ("12.05.94") into the date text of its
// header box ("12 Mai 94"), with months' names in months.
Line normalise_date(std::string_view date_line, const MonthNames& months = german_month_names());
// The same for a line read from the source, with its padding behind it.
Line normalise_date(PaddedLine date_line, const MonthNames& months = german_month_names());
// Whether the rules read the line as a date at all; one they cannot read
// becomes the fixed fallback date, the 29th of February 60.
bool reads_as_date(std::string_view date_line);

// The month (1 to 12) whose German name a date text shows ("Mai" is 5), or
// none.
std::optional<int> month_of_name(std::string_view name);

}  // namespace kx::news
