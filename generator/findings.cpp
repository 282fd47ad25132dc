/*
 * Keeps findings up to a limit per file and counts the rest; findings about the whole file bypass
 * both limit and count.
 */
#include "generator/findings.h"

#include <algorithm>

namespace kx::news {
namespace {

// A finding about the whole file, told at its first line: never left out.
bool about_the_file(FindingKind kind) {
  return kind == FindingKind::Utf8ReadAsCp437 || kind == FindingKind::NotUtf8;
}

}  // namespace

// After false the caller must not add() the same finding too, or it counts twice.
bool Findings::room_for(CheckedFile file, FindingKind kind) {
  if (about_the_file(kind) || kept_lines_[index(file)] < most_per_file_) return true;
  ++untold_[index(file)];
  return false;
}

void Findings::add(Finding finding) {
  const std::size_t file = index(finding.file);
  if (!about_the_file(finding.kind)) {
    if (kept_lines_[file] == most_per_file_) {
      ++untold_[file];
      return;
    }
    ++kept_lines_[file];
  }
  kept_.push_back(std::move(finding));
}

std::vector<Finding> Findings::ordered() const {
  std::vector<Finding> all = kept_;
  // Stable, so that findings about the same line stay in the order they were added.
  std::stable_sort(all.begin(), all.end(), [](const Finding& a, const Finding& b) {
    if (a.file != b.file) return a.file == CheckedFile::Configuration;
    return a.line < b.line;
  });
  return all;
}

}  // namespace kx::news
