#include "generator/date_normaliser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

namespace kx::news {

namespace {

// Tried in this order, each over the whole searched text: a "/" anywhere
// wins over an earlier "." or space.
constexpr std::array<char, 3> kSeparators = {'/', '.', ' '};

// The date of a line that the rules cannot read: the 29th of February 60,
// its month named as the others are.
constexpr std::string_view kFallbackDay = "29 ";
constexpr int kFallbackMonth = 2;
constexpr std::string_view kFallbackYear = " 60";

// Code page 437: "M\x84r" is "Mär".
constexpr std::array<std::string_view, 12> kGermanMonths = {
    "Jan", "Feb", "M\x84r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

std::size_t find_separator(std::string_view text, std::size_t from) {
  static_assert(kSeparators[0] == '/' && kSeparators[1] == '.' && kSeparators[2] == ' ');
  // One look at each character: the first "/" ends the search, the first
  // "." and the first space are kept for when there is none.
  std::size_t dot = std::string_view::npos;
  std::size_t space = std::string_view::npos;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c == kSeparators[0]) return i;
    if (c == kSeparators[1] && dot == std::string_view::npos) dot = i;
    if (c == kSeparators[2] && space == std::string_view::npos) space = i;
  }
  return dot != std::string_view::npos ? dot : space;
}

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The low byte of the integer the whole text spells: an optional sign, then
// decimal digits (signed 32-bit range) or "$" and hexadecimal digits (32 bits).
std::optional<std::uint8_t> month_number(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  bool hex = !text.empty() && text.front() == '$';
  if (hex) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;

  const std::uint64_t base = hex ? 16 : 10;
  const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  std::uint64_t value = 0;
  for (char c : text) {
    std::optional<int> digit = hex_digit(c);
    if (!digit || static_cast<std::uint64_t>(*digit) >= base) return std::nullopt;
    value = value * base + static_cast<std::uint64_t>(*digit);
    if (value > limit) return std::nullopt;
  }
  // Two's complement low byte: the value modulo 256, negative values included.
  auto low = static_cast<std::uint32_t>(value);
  if (negative) low = 0u - low;
  return static_cast<std::uint8_t>(low);
}

// kPadded: date_line has padding behind it, so that its pieces are
// appended in pieces of a fixed size.
template <bool kPadded>
Line normalise(std::string_view date_line, const MonthNames& months) {
  const std::string_view text = date_line.substr(0, Line::capacity);
  // One line returned on every path, so that it is built where the caller
  // keeps it: copying a whole line costs more than the rest.
  Line result;
  const std::size_t first = find_separator(text, 0);
  if (first == std::string_view::npos) {
    result.assign(kFallbackDay);
    result.append(months.name(kFallbackMonth));
    result.append(kFallbackYear);
    return result;
  }
  auto append = [&result](std::string_view piece, bool padded) {
    if (padded)
      result.append_padded(piece);
    else
      result.append(piece);
  };

  // The second separator is looked for only behind the first one, so a
  // mixed line such as "12 05.94" never hands back text from before the
  // first separator.
  const std::size_t second = find_separator(text, first + 1);

  append(text.substr(0, first), kPadded);
  result.push_back(' ');

  std::string_view month = text.substr(
      first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
  while (!month.empty() && month.front() == ' ') month.remove_prefix(1);
  bool padded = kPadded;
  if (std::optional<std::uint8_t> number = month_number(month);
      number && *number >= 1 && *number <= 12) {
    month = {months.padded(*number), months.name(*number).size()};
    padded = true;
  }
  append(month, padded);
  result.push_back(' ');

  if (second != std::string_view::npos) append(text.substr(second + 1), kPadded);
  return result;
}

}  // namespace

MonthNames::MonthNames() : MonthNames(kGermanMonths) {}

MonthNames::MonthNames(const std::array<std::string_view, 12>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = names[i].substr(0, kLongest);
    std::copy(name.begin(), name.end(), names_[i].begin());
    sizes_[i] = static_cast<std::uint8_t>(name.size());
  }
}

std::optional<int> MonthNames::month_of(std::string_view name) const {
  for (int month = 1; month <= 12; ++month) {
    if (name == this->name(month)) return month;
  }
  return std::nullopt;
}

const MonthNames& german_month_names() {
  static const MonthNames german;
  return german;
}

Line normalise_date(std::string_view date_line, const MonthNames& months) {
  return normalise<false>(date_line, months);
}

std::optional<int> month_of_name(std::string_view name) {
  return german_month_names().month_of(name);
}

bool reads_as_date(std::string_view date_line) {
  return find_separator(date_line.substr(0, Line::capacity), 0) != std::string_view::npos;
}

Line normalise_date(PaddedLine date_line, const MonthNames& months) {
  static_assert(kLinePadding >= Line::kPaddedPiece);
  return normalise<true>(date_line.text, months);
}

}  // namespace kx::news
