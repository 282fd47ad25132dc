/*
 * Turns the date and time text of a drop file into numbers. Both readers trim the text, settle
 * what counts as absent, let split_numbers cut the rest at its separators, and check digit counts
 * before ranges. Their results have two layers: a failure for bad text, and inside a success an
 * optional that is empty when there is no date or time.
 */
#include "door/drop_file_date.h"

#include <algorithm>
#include <vector>

#include "common/ascii_case.h"
#include "pex/dos_stamp.h"

namespace kx::door {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The runs of digits in text and what separates them; false when anything
// but digits and the given separators is there.
bool split_numbers(std::string_view text, std::string_view separators, std::vector<int>& numbers,
                   std::vector<std::size_t>& widths) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    int value = 0;
    // At most five digits are taken, so value stays at 99999 or below and cannot overflow; a sixth
    // digit makes the next check refuse the text.
    while (i < text.size() && is_digit(text[i]) && i - start < 5)
      value = value * 10 + (text[i++] - '0');
    if (i == start || (i < text.size() && is_digit(text[i]))) return false;
    numbers.push_back(value);
    widths.push_back(i - start);
    if (i == text.size()) break;
    if (separators.find(text[i]) == std::string_view::npos) return false;
    if (++i == text.size()) return false;
  }
  return true;
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

Result<std::optional<CalendarDate>> read_drop_date(std::string_view text) {
  text = trim_blanks(text);
  // This comes before the parsing, so "Never." is an absent date, while "x1/02/24" holds digits,
  // goes on and fails.
  if (std::none_of(text.begin(), text.end(), is_digit)) return std::optional<CalendarDate>();
  const Failure bad{"is no date (mm/dd/yy or mm/dd/yyyy)"};
  std::vector<int> numbers;
  std::vector<std::size_t> widths;
  if (!split_numbers(text, "/-.", numbers, widths) || numbers.size() != 3 || widths[0] > 2 ||
      widths[1] > 2 || (widths[2] != 2 && widths[2] != 4)) {
    return bad;
  }
  // Zeros must be caught before the calendar check, which refuses month 0.
  if (numbers[0] == 0 && numbers[1] == 0 && numbers[2] == 0) return std::optional<CalendarDate>();
  CalendarDate date{numbers[2], numbers[0], numbers[1]};
  // The width decides, not the value: "79" becomes 2079 and "80" becomes 1980, while "0024" stays
  // year 24.
  if (widths[2] == 2) date.year += date.year >= 80 ? 1900 : 2000;
  if (!pex::is_calendar_date(date.year, date.month, date.day) || date.year < pex::kFirstHostYear ||
      date.year > pex::kLastHostYear) {
    return bad;
  }
  return std::optional<CalendarDate>(date);
}

Result<std::optional<ClockTime>> read_drop_time(std::string_view text) {
  text = trim_blanks(text);
  if (text.empty()) return std::optional<ClockTime>();
  const Failure bad{"is no time (HH:MM, or hh:mm with am or pm)"};
  // "am"/"pm", or "a"/"p", after the digits, with or without a blank.
  int half_day = -1;
  std::string suffix;
  // Putting each character in front keeps their order: "12:30 PM" leaves "12:30" in text and " pm"
  // in suffix.
  while (!text.empty() && !is_digit(text.back())) {
    suffix.insert(suffix.begin(), ascii_lower(text.back()));
    text.remove_suffix(1);
  }
  suffix = std::string(trim_blanks(suffix));
  if (suffix == "am" || suffix == "a") {
    half_day = 0;
  } else if (suffix == "pm" || suffix == "p") {
    half_day = 1;
  } else if (!suffix.empty()) {
    return bad;
  }
  std::vector<int> numbers;
  std::vector<std::size_t> widths;
  // A bare "pm" leaves empty text, which split_numbers accepts with no numbers; the count is
  // tested before widths is indexed.
  if (!split_numbers(text, ":", numbers, widths) || numbers.size() < 2 || numbers.size() > 3 ||
      widths[0] > 2 || widths[1] != 2 || (numbers.size() == 3 && widths[2] != 2)) {
    return bad;
  }
  ClockTime time{numbers[0], numbers[1], numbers.size() == 3 ? numbers[2] : 0};
  if (half_day >= 0) {
    if (time.hour < 1 || time.hour > 12) return bad;
    // 12 wraps to 0 before the half day is added: 12:00am gives 0, 12:30pm gives 12, 06:15p gives
    // 18.
    time.hour = time.hour % 12 + 12 * half_day;
  }
  if (time.hour > 23 || time.minute > 59 || time.second > 59) return bad;
  return std::optional<ClockTime>(time);
}

}  // namespace kx::door
