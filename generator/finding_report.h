// The findings in words, one line each in the form that editors and grep
// know ("news.txt:12: ..."), saying what is wrong and what to do.
#pragma once

#include <string>

#include "generator/findings.h"

namespace kx::news {

// One finding, without a line end. Text taken from the sysop's files shows
// as printable ASCII only.
std::string describe(const Finding& finding);
// All of them, each line ending in "\n"; nothing for no findings.
std::string report(const Findings& findings);

}  // namespace kx::news
