/*
 * Gives a descriptor one owning object and wraps open, read and write in loops that go on after
 * EINTR. open_without_blocking returns such an owner, while the read and write loops borrow a
 * plain number and leave it open. Errors come back as errno values.
 */
#include "common/descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kx {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    // Self-assignment is kept out above, since this would close the very descriptor to be kept.
    close();
    fd_ = other.release();
  }
  return *this;
}

Descriptor::~Descriptor() { close(); }

int Descriptor::close() {
  if (fd_ < 0) return 0;
  // fd_ is already -1 when close(2) runs, so a second call or the destructor cannot close a number
  // that may by then belong to another file.
  const int fd = release();
  return ::close(fd) == 0 ? 0 : errno;
}

Descriptor open_without_blocking(const std::string& path, int flags, int& error) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = errno;
    return Descriptor();
  }
  Descriptor owner(fd);
  // F_SETFL changes only the flags that open() took as given: those, less
  // O_NONBLOCK, need not be asked for first.
  if (::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    error = errno;
    return Descriptor();
  }
  return owner;
}

void reserve_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // open() takes the lowest free number: this one.
    const int reserved = ::open("/dev/null", O_RDONLY);
    if (reserved >= 0 && reserved != fd) ::close(reserved);
  }
}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int read_pieces(int fd, const std::function<bool(std::string_view)>& take) {
  char piece[64 * 1024];
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(fd, piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0 || !take({piece, static_cast<std::size_t>(got)})) break;
  }
  // A plain memset of a buffer that is not read again may be optimised away; explicit_bzero is
  // not.
  explicit_bzero(piece, sizeof piece);
  return error;
}

int read_from_start(int fd, const std::function<bool(std::string_view)>& take) {
  if (::lseek(fd, 0, SEEK_SET) < 0) return errno;
  return read_pieces(fd, take);
}

}  // namespace kx
