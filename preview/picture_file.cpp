#include "preview/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/descriptor.h"

namespace kx::preview {

using host::Failure;

namespace {

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

Failure failure(int error) { return Failure{std::strerror(error)}; }

}  // namespace

std::optional<Failure> check_writable_path(const std::string& path) {
  if (path.empty() || path.back() == '/') return Failure{"names no file"};
  struct stat info;
  if (::stat(folder_of(path).c_str(), &info) != 0) return failure(errno);
  if (!S_ISDIR(info.st_mode)) return failure(ENOTDIR);
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return failure(EISDIR);
  return std::nullopt;
}

std::optional<Failure> write_whole_file(const std::string& path, std::string_view bytes) {
  if (auto problem = check_writable_path(path)) return problem;
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = folder_of(path) + "/." + name + ".XXXXXX";
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  Descriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!file.valid()) return failure(errno);
  temporary = pattern.data();

  // mkostemp makes the file private; a picture is meant to be shown.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int error = ::fchmod(file.get(), 0666 & ~mask) != 0 ? errno : 0;
  if (!error) error = write_all(file.get(), bytes);
  if (!error && ::fsync(file.get()) != 0) error = errno;
  if (const int close_error = file.close(); !error) error = close_error;
  if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    return failure(error);
  }
  return std::nullopt;
}

}  // namespace kx::preview
