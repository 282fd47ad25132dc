#include "disk_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace kx {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  int release_and_close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Opens without blocking on a FIFO or device, then back to blocking I/O.
int open_nonblocking(const std::string& path, int flags, int& error) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    error = errno;
    ::close(fd);
    return -1;
  }
  return fd;
}

class DiskInputFile final : public InputFile {
 public:
  explicit DiskInputFile(int fd) : fd_(fd) {}
  ReadResult read(char* buffer, std::size_t capacity) override {
    for (;;) {
      ssize_t n = ::read(fd_.get(), buffer, capacity);
      if (n >= 0) return {0, static_cast<std::size_t>(n)};
      if (errno != EINTR) return {errno, 0};
    }
  }
  int rewind() override { return ::lseek(fd_.get(), 0, SEEK_SET) < 0 ? errno : 0; }
  int close() override { return fd_.release_and_close(); }

 private:
  Descriptor fd_;
};

// Buffers writes so that a bulletin of many short lines costs few system
// calls; a failure of a buffered write surfaces at a later write or at close.
class DiskOutputFile final : public OutputFile {
 public:
  explicit DiskOutputFile(int fd) : fd_(fd), buffer_(kCapacity) {}
  int write(std::string_view bytes) override {
    if (used_ + bytes.size() > kCapacity) {
      if (int error = flush()) return error;
      if (bytes.size() >= kCapacity) return write_all(bytes);
    }
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return 0;
  }
  int flush() override {
    int error = write_all({buffer_.data(), used_});
    used_ = 0;
    return error;
  }
  int close() override {
    int error = flush();
    int close_error = fd_.release_and_close();
    return error ? error : close_error;
  }

 private:
  static constexpr std::size_t kCapacity = 256 * 1024;

  int write_all(std::string_view bytes) { return kx::write_all(fd_.get(), bytes); }

  Descriptor fd_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

bool entry_exists(const std::string& name) {
  struct stat info;
  return ::lstat(name.c_str(), &info) == 0;
}

}  // namespace

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == ENOSPC ? kDiskFull : errno;
    if (n == 0) return kDiskFull;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

std::string resolve_dos_name(std::string_view name) {
  std::string wanted(name);
  if (entry_exists(wanted)) return wanted;
  std::string found;
  if (DIR* dir = ::opendir(".")) {
    while (const dirent* entry = ::readdir(dir)) {
      if (::strcasecmp(entry->d_name, wanted.c_str()) != 0) continue;
      // Several spellings: take the same one every time.
      if (found.empty() || found > entry->d_name) found = entry->d_name;
    }
    ::closedir(dir);
  }
  return found.empty() ? wanted : found;
}

Opened<InputFile> DiskFileSystem::open_for_reading(std::string_view name) {
  int error = 0;
  int fd = open_nonblocking(resolve_dos_name(name), O_RDONLY, error);
  if (fd < 0) return {error, nullptr};
  Descriptor owner(fd);
  struct stat info;
  if (::fstat(fd, &info) != 0) return {errno, nullptr};
  if (!S_ISREG(info.st_mode)) return {S_ISDIR(info.st_mode) ? EISDIR : EINVAL, nullptr};
  return {0, std::make_unique<DiskInputFile>(owner.release())};
}

Opened<OutputFile> DiskFileSystem::create(std::string_view name) {
  int error = 0;
  int fd = open_nonblocking(resolve_dos_name(name), O_WRONLY | O_CREAT | O_TRUNC, error);
  if (fd < 0) return {error, nullptr};
  return {0, std::make_unique<DiskOutputFile>(fd)};
}

}  // namespace kx
