/*
 * Checks and reshapes text for tests, keeping no state between calls.
 */
#include "testing/text_checks.h"

#include <gtest/gtest.h>

namespace kx::testing {

void expect_in_order(std::string_view text, const std::vector<std::string>& pieces) {
  std::size_t from = 0;
  for (const auto& piece : pieces) {
    const std::size_t at = text.find(piece, from);
    ASSERT_NE(at, std::string_view::npos) << "missing, or out of order: \"" << piece << "\"\nin:\n"
                                          << text;
    // Moves past the piece, so matches cannot overlap: "ab" then "ba" is not found in "aba".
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

// A small letter is raised at the start or after a gap, not after a digit: "two 8bit CR-LF lines"
// gives "Two8bitCRLFLines".
std::string case_name(std::string_view what) {
  std::string name;
  bool word_start = true;
  for (char c : what) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) {
      word_start = true;
      continue;
    }
    name += word_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    word_start = false;
  }
  return name;
}

}  // namespace kx::testing
