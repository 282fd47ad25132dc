/*
 * Finds a directory entry by a name whose letter case may differ. find_dos_path splits off the
 * folder for find_dos_entry, which tries the exact spelling first and reads the directory only
 * when that finds nothing. Both ways build their result in entry, which applies the DosMatch rule.
 */
#include "common/dos_name.h"

#include <dirent.h>

#include <memory>

#include "common/ascii_case.h"

namespace kx {

namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

std::optional<DosEntry> entry(std::string_view folder, std::string_view name, DosMatch match) {
  DosEntry found;
  found.name = std::string(name);
  found.path = std::string(folder) + found.name;
  found.regular_file = stat(found.path.c_str(), &found.info) == 0 && S_ISREG(found.info.st_mode);
  if (match == DosMatch::RegularFile) {
    if (!found.regular_file) return std::nullopt;
  } else if (!found.regular_file && lstat(found.path.c_str(), &found.info) != 0) {
    return std::nullopt;
  }
  return found;
}

// Whether candidate ranks before best among the spellings that are not the
// exact one.
bool ranks_before(const DosEntry& candidate, const DosEntry& best) {
  if (candidate.regular_file != best.regular_file) return candidate.regular_file;
  // Of "News" and "NEWS" the second wins, as 'E' (0x45) sorts below 'e' (0x65).
  return candidate.name < best.name;
}

}  // namespace

std::optional<DosEntry> find_dos_entry(std::string_view folder, std::string_view name,
                                       DosMatch match) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  if (auto exact = entry(folder, name, match)) return exact;
  // opendir needs a name for the current folder; the entry's path is still built from the empty
  // folder.
  const std::string folder_path = folder.empty() ? std::string(".") : std::string(folder);
  std::unique_ptr<DIR, DirectoryCloser> directory(opendir(folder_path.c_str()));
  if (!directory) return std::nullopt;
  std::optional<DosEntry> best;
  while (const dirent* listed = readdir(directory.get())) {
    const std::string_view listed_name = listed->d_name;
    if (!equal_ignoring_case(listed_name, name)) continue;
    auto candidate = entry(folder, listed_name, match);
    // Ranking each candidate makes the result independent of the order in which readdir lists
    // them.
    if (candidate && (!best || ranks_before(*candidate, *best))) best = std::move(candidate);
  }
  return best;
}

std::optional<DosEntry> find_dos_path(std::string_view path, DosMatch match) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return find_dos_entry("", path, match);
  // The slash stays with the folder: "a/b/news.ans" gives "a/b/" and "news.ans".
  return find_dos_entry(path.substr(0, slash + 1), path.substr(slash + 1), match);
}

}  // namespace kx
