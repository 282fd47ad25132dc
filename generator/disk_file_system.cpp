#include "generator/disk_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/descriptor.h"
#include "common/dos_name.h"

namespace kx::news {
namespace {

class DiskInputFile final : public InputFile {
 public:
  explicit DiskInputFile(Descriptor fd) : fd_(std::move(fd)) {}
  ReadResult read(char* buffer, std::size_t capacity) override {
    for (;;) {
      ssize_t n = ::read(fd_.get(), buffer, capacity);
      if (n >= 0) return {0, static_cast<std::size_t>(n)};
      if (errno != EINTR) return {errno, 0};
    }
  }
  int rewind() override { return ::lseek(fd_.get(), 0, SEEK_SET) < 0 ? errno : 0; }
  int close() override { return fd_.close(); }

 private:
  Descriptor fd_;
};

// Buffers writes so that a bulletin of many short lines costs few system
// calls; a failure of a buffered write surfaces at a later write or at close.
class DiskOutputFile final : public OutputFile {
 public:
  explicit DiskOutputFile(Descriptor fd) : fd_(std::move(fd)), buffer_(kCapacity) {}
  int write(std::string_view bytes) override {
    if (used_ + bytes.size() > kCapacity) {
      if (int error = flush()) return error;
      if (bytes.size() >= kCapacity) return write_through(bytes);
    }
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return 0;
  }
  int flush() override {
    int error = write_through({buffer_.data(), used_});
    used_ = 0;
    return error;
  }
  int close() override {
    int error = flush();
    int close_error = fd_.close();
    return error ? error : close_error;
  }

 private:
  static constexpr std::size_t kCapacity = 256 * 1024;

  int write_through(std::string_view bytes) { return run_error(write_all(fd_.get(), bytes)); }

  Descriptor fd_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

}  // namespace

std::string resolve_dos_name(std::string_view name) {
  auto found = find_dos_entry("", name, DosMatch::AnyEntry);
  return found ? found->name : std::string(name);
}

Opened<InputFile> DiskFileSystem::open_for_reading(std::string_view name) {
  int error = 0;
  Descriptor fd = open_without_blocking(resolve_dos_name(name), O_RDONLY, error);
  if (!fd.valid()) return {error, nullptr};
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return {errno, nullptr};
  if (!S_ISREG(info.st_mode)) return {S_ISDIR(info.st_mode) ? EISDIR : EINVAL, nullptr};
  return {0, std::make_unique<DiskInputFile>(std::move(fd))};
}

Opened<OutputFile> DiskFileSystem::create(std::string_view name) {
  int error = 0;
  Descriptor fd =
      open_without_blocking(resolve_dos_name(name), O_WRONLY | O_CREAT | O_TRUNC, error);
  if (!fd.valid()) return {error, nullptr};
  return {0, std::make_unique<DiskOutputFile>(std::move(fd))};
}

}  // namespace kx::news
