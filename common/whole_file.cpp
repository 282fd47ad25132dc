#include "common/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "common/descriptor.h"

namespace kx {

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int replace_whole_file(const std::string& path, std::string_view bytes) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name of its own for each writer, created anew: nothing that already
  // stands there, a link above all, is ever written through.
  std::string hidden = folder + "." + name + ".XXXXXX";
  Descriptor file(::mkostemp(hidden.data(), O_CLOEXEC));
  if (!file.valid()) return errno;

  // mkostemp makes the file private; these files are read by others.
  int error = ::fchmod(file.get(), new_file_mode()) != 0 ? errno : 0;
  if (!error) error = write_all(file.get(), bytes);
  if (!error && ::fsync(file.get()) != 0) error = errno;
  if (const int close_error = file.close(); !error) error = close_error;
  if (!error && std::rename(hidden.c_str(), path.c_str()) != 0) error = errno;
  if (error) ::unlink(hidden.c_str());
  return error;
}

}  // namespace kx
