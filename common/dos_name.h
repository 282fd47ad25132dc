// Names looked up the way DOS does: letter case does not matter.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace kx {

struct DosEntry {
  std::string name;   // as it is on disk
  std::string path;   // the folder as given, then the name
  bool regular_file;  // links followed
  struct stat info;   // of what the name leads to (of the link itself when that is dangling)
};

enum class DosMatch {
  AnyEntry,     // files, folders, devices, links
  RegularFile,  // only regular files (links followed) match at all
};

// The entry of folder ("" is the current folder; otherwise it ends in '/')
// whose name equals name but for ASCII letter case. Among several: the exact
// spelling, then a regular file, then the first in byte order, so that the
// same one wins every time. A name that is empty or holds a '/' finds
// nothing.
std::optional<DosEntry> find_dos_entry(std::string_view folder, std::string_view name,
                                       DosMatch match);

// The same for a whole path: the folder part as given, the last part looked up.
std::optional<DosEntry> find_dos_path(std::string_view path, DosMatch match);

}  // namespace kx
