// Checks on texts that programs write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kx::testing {

// Expects the pieces in text one after another (other text may lie
// between them).
void expect_in_order(std::string_view text, const std::vector<std::string>& pieces);

// The text with every CR removed, for comparing lines.
std::string without_cr(std::string_view text);

// Expects a usage text (--help, in UTF-8) to fit a terminal of 80 columns,
// each line in at most 79, with the help of every option beginning in one
// column, on the option's line or on the lines below it, and each option
// listed once.
void expect_usage_laid_out(std::string_view usage);

// A test name made of the letters and digits of a case's description.
std::string case_name(std::string_view what);

}  // namespace kx::testing
