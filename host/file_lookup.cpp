/*
 * Resolves a name to a regular file, trying the exact spelling first and reading through the
 * folder only when that fails. find_path_ignoring_case splits off the last part and passes both
 * halves to find_file_ignoring_case. Both the direct try and the scan end in regular_file, whose
 * stat call also fills the info handed back to the caller.
 */
#include "host/file_lookup.h"

#include <dirent.h>

#include <memory>

namespace kx::host {

namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

std::optional<FoundFile> regular_file(std::string_view folder, std::string_view name) {
  FoundFile found;
  found.name = std::string(name);
  found.path = std::string(folder) + found.name;
  if (stat(found.path.c_str(), &found.info) != 0 || !S_ISREG(found.info.st_mode)) {
    return std::nullopt;
  }
  return found;
}

}  // namespace

std::optional<FoundFile> find_file_ignoring_case(std::string_view folder, std::string_view name) {
  // An empty name would make regular_file look at the folder itself, and a slash would let the
  // name reach into another folder.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  if (auto exact = regular_file(folder, name)) return exact;
  // opendir fails on an empty string, so "." stands in here; regular_file still gets the empty
  // folder, which keeps "./" out of the path.
  const std::string folder_path = folder.empty() ? std::string(".") : std::string(folder);
  std::unique_ptr<DIR, DirectoryCloser> directory(opendir(folder_path.c_str()));
  if (!directory) return std::nullopt;
  std::optional<FoundFile> best;
  while (const dirent* entry = readdir(directory.get())) {
    std::string_view entry_name = entry->d_name;
    if (!equal_ignoring_case(entry_name, name)) continue;
    // readdir promises no order, so the smallest name is kept: NEWS.ASC beats News.asc because 'E'
    // (0x45) sorts before 'e' (0x65).
    if (best && best->name <= entry_name) continue;
    if (auto candidate = regular_file(folder, entry_name)) best = std::move(candidate);
  }
  return best;
}

std::optional<FoundFile> find_path_ignoring_case(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return find_file_ignoring_case("", path);
  // The slash stays with the folder because regular_file joins the halves without one: "a/b.txt"
  // becomes "a/" and "b.txt".
  return find_file_ignoring_case(path.substr(0, slash + 1), path.substr(slash + 1));
}

}  // namespace kx::host
