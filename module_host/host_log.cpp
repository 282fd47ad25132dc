#include "module_host/host_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "language/sysop_texts.h"

namespace kx::host {

namespace {

// A FIFO, a device or a folder of the log's name.
Failure not_regular() { return language::sysop_failure("not a regular file"); }

}  // namespace

std::string format_log_line(std::time_t when, int level, std::string_view message) {
  std::tm local = {};
  localtime_r(&when, &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d [%d] ", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, level);
  std::string line = stamp;
  for (char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    line += byte < 0x20 || byte == 0x7F ? ' ' : c;
  }
  line += '\n';
  return line;
}

bool HostLog::append(int level, std::string_view message) {
  if (write_line(format_log_line(std::time(nullptr), level, message))) return true;
  ++lost_lines_;
  return false;
}

bool HostLog::write_line(const std::string& line) {
  // Without O_NONBLOCK a FIFO that nobody reads would hold the host here.
  const int fd =
      ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    last_error_ = errno == ENXIO ? not_regular() : language::system_failure(errno);
    return false;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    last_error_ = not_regular();
    ::close(fd);
    return false;
  }
  // One write per line keeps lines whole when several runs share the log.
  const ssize_t written = ::write(fd, line.data(), line.size());
  const int write_errno = errno;
  if (::close(fd) != 0 && written >= 0) {
    last_error_ = language::system_failure(errno);
    return false;
  }
  if (written < 0) {
    last_error_ = language::system_failure(write_errno);
    return false;
  }
  if (written != static_cast<ssize_t>(line.size())) {
    last_error_ = language::sysop_failure("the line was cut short");
    return false;
  }
  return true;
}

}  // namespace kx::host
