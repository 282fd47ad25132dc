/*
 * Checks that a path can take a file and then replaces the file there whole, returning what stands
 * in the way as a Failure.
 */
#include "preview/picture_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/whole_file.h"
#include "language/sysop_texts.h"

namespace kx::preview {

namespace {

// A file in the root needs its own case: for /x.png, substr(0, 0) would give stat an empty path.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

Failure failure(int error) { return Failure{std::strerror(error)}; }

}  // namespace

std::optional<Failure> check_writable_path(const std::string& path) {
  if (path.empty() || path.back() == '/') return Failure{language::sysop_text("names no file")};
  struct stat info;
  if (::stat(folder_of(path).c_str(), &info) != 0) return failure(errno);
  if (!S_ISDIR(info.st_mode)) return failure(ENOTDIR);
  // A failing stat is no obstacle here: a new picture does not exist yet.
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return failure(EISDIR);
  return std::nullopt;
}

std::optional<Failure> write_whole_file(const std::string& path, std::string_view bytes) {
  if (auto problem = check_writable_path(path)) return problem;
  if (const int error = replace_whole_file(path, bytes)) return failure(error);
  return std::nullopt;
}

}  // namespace kx::preview
