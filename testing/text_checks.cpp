/*
 * Checks and rewrites text for GoogleTest cases. The two checks walk their text from front to back
 * and report through assertions that print it, while the two conversions build a new string
 * character by character.
 */
#include "testing/text_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace kx::testing {

// A failed ASSERT leaves only this function; the calling test goes on.
void expect_in_order(std::string_view text, const std::vector<std::string>& pieces) {
  std::size_t from = 0;
  for (const auto& piece : pieces) {
    const std::size_t at = text.find(piece, from);
    ASSERT_NE(at, std::string_view::npos) << "missing, or out of order: \"" << piece << "\"\nin:\n"
                                          << text;
    // Going on behind the match means a repeated piece needs a second occurrence: "a", "a" fails
    // on "ab".
    from = at + piece.size();
  }
}

std::string without_cr(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

void expect_usage_laid_out(std::string_view usage) {
  constexpr std::size_t kMostColumns = 79;
  // Columns as a terminal counts them: one for each character, not byte.
  auto columns = [](std::string_view line) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9
    // count as one column.
    for (char c : line) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
  };
  std::optional<std::size_t> help_column;
  auto expect_help_at = [&](std::size_t column, std::string_view line) {
    if (!help_column) help_column = column;
    EXPECT_EQ(column, *help_column)
        << "out of line with the options above it: \"" << line << "\"\nin:\n"
        << usage;
  };
  std::size_t options = 0;
  std::set<std::string, std::less<>> listed;
  std::size_t begin = 0;
  while (begin < usage.size()) {
    // A last line without LF ends at the text's size.
    const std::size_t end = std::min(usage.find('\n', begin), usage.size());
    const std::string_view line = usage.substr(begin, end - begin);
    begin = end + 1;
    EXPECT_LE(columns(line), kMostColumns) << "too wide: \"" << line << "\"";
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos || indent < 2) continue;
    if (line[indent] == '-') {
      ++options;
      // The name reaches to the first blank, so "  -o, --output FILE" is listed as "-o,".
      const std::string_view name = line.substr(indent, line.find(' ', indent) - indent);
      EXPECT_TRUE(listed.emplace(name).second) << "listed twice: \"" << name << "\"\nin:\n"
                                               << usage;
      // The option's words end where two blanks begin its help.
      const std::size_t gap = line.find("  ", indent);
      if (gap == std::string_view::npos) continue;
      expect_help_at(line.find_first_not_of(' ', gap), line);
    } else if (options > 0 && indent > 2) {
      // A deeper line below an option continues its help and must begin in the same column.
      expect_help_at(indent, line);
    }
  }
  EXPECT_GT(options, 0u) << "no option in:\n" << usage;
}

std::string case_name(std::string_view what) {
  std::string name;
  bool word_start = true;
  for (char c : what) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) {
      word_start = true;
      continue;
    }
    // Each run of other characters starts a new word: "two blanks, 1st" becomes "TwoBlanks1st".
    // Descriptions that differ only in such characters can give the same name.
    name += word_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    word_start = false;
  }
  return name;
}

}  // namespace kx::testing
