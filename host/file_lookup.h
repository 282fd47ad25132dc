// Finding a file by name the way DOS does: letter case does not matter.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace kx::host {

struct FoundFile {
  std::string path;  // folder as given, then the name as it is on disk
  std::string name;  // the name as it is on disk
  struct stat info;  // of the file itself (links followed)
};

// Looks name up in folder ("" is the current folder; otherwise it ends in
// '/') ignoring ASCII letter case; an exact match wins, else the first match
// in byte order. Only regular files match (links are followed).
std::optional<FoundFile> find_file_ignoring_case(std::string_view folder, std::string_view name);

// The same for a whole path: folder part as given, the last part looked up.
std::optional<FoundFile> find_path_ignoring_case(std::string_view path);

}  // namespace kx::host
