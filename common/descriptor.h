// POSIX file descriptors owned by an object, and the loops that a short
// read or write needs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kx {

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now: 0 or the error number of close(2).
  int close();

 private:
  int fd_ = -1;
};

// Opens without waiting for a FIFO's other end or a device (then switches
// back to blocking I/O), never handed on to another program. On failure the
// descriptor is invalid and error holds the error number.
Descriptor open_without_blocking(const std::string& path, int flags, int& error);

// Puts /dev/null, open for reading only, on each standard descriptor (0 to
// 2) that is closed, so that no file opened later takes its number and a
// write there still fails (EBADF) as on the closed descriptor. Call first
// thing in main.
void reserve_standard_descriptors();

// Writes all of bytes to fd: 0, or the error number of the failed write
// (ENOSPC when a write stores nothing).
int write_all(int fd, std::string_view bytes);

// Reads fd from where it stands, 64 KiB at a time, and hands each piece to
// take until it returns false or the file ends: 0, or the error number of
// the failed read. The piece's room is wiped afterwards, since some files
// read so (drop files) hold a caller's password.
int read_pieces(int fd, const std::function<bool(std::string_view)>& take);
// The same from the file's start: 0, or the error number of the failed
// call, kept apart from errno, which what the pieces were shown on may
// change meanwhile.
int read_from_start(int fd, const std::function<bool(std::string_view)>& take);

}  // namespace kx
