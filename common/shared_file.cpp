/*
 * Reads a shared text file whole and rewrites it under a lock. update_shared_file takes the lock,
 * gets the text from read_shared_file, passes it to update and hands the result to
 * replace_whole_file. Plain readers take no lock and rely on that replacement. Failures travel
 * back as a Result whose message names the file.
 */
#include "common/shared_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "common/descriptor.h"
#include "common/whole_file.h"

namespace kx {

namespace {

// Far beyond any board's callers or topics; a larger file is none of ours.
constexpr off_t kMaxSharedFileSize = 16 * 1024 * 1024;

Failure failed(std::string_view what, const std::string& path, int error) {
  return Failure{std::string(what) + " " + path + ": " + std::strerror(error)};
}

// Holds an exclusive lock on the lock file for the object's life.
Result<Descriptor> lock_file(const std::string& lock_path, std::chrono::milliseconds wait) {
  int error = 0;
  Descriptor lock = open_without_blocking(lock_path, O_RDWR | O_CREAT, error);
  if (!lock.valid()) return failed("cannot open the lock file", lock_path, error);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Trying without blocking and sleeping 5 ms lets the wait end at the deadline, which a blocking
  // flock would not. Even a wait of 0 tries once.
  while (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      return failed("cannot lock", lock_path, errno);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return Failure{"another run held " + lock_path + " too long"};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return lock;
}

}  // namespace

Result<std::string> read_shared_file(const std::string& path, std::string_view what) {
  const std::string named = std::string(what) + " " + path;
  int error = 0;
  Descriptor file = open_without_blocking(path, O_RDONLY, error);
  if (!file.valid()) {
    if (error == ENOENT) return std::string();
    return failed("cannot open " + std::string(what), path, error);
  }
  struct stat info;
  if (fstat(file.get(), &info) != 0) return failed("cannot read " + std::string(what), path, errno);
  // The open does not wait on a FIFO, so one gets as far as this test and is refused.
  if (!S_ISREG(info.st_mode)) return Failure{named + " is no regular file"};
  if (info.st_size > kMaxSharedFileSize) return Failure{named + " is too large"};
  std::string text;
  // The file may grow after fstat, so the size is checked again with each piece. Stopping early
  // still makes read_pieces return 0; the test after the loop reports the excess.
  if (const int read_error = read_pieces(file.get(), [&text](std::string_view piece) {
        text.append(piece);
        return static_cast<off_t>(text.size()) <= kMaxSharedFileSize;
      }))
    return failed("cannot read " + std::string(what), path, read_error);
  if (static_cast<off_t>(text.size()) > kMaxSharedFileSize) return Failure{named + " is too large"};
  return text;
}

Result<bool> update_shared_file(const std::string& path, std::string_view what,
                                std::chrono::milliseconds lock_wait,
                                const std::function<std::string(std::string_view)>& update) {
  // The lock sits on a file of its own because path is replaced by a rename, and a lock on the old
  // file would not hold off a writer that opens the new one.
  auto lock = lock_file(path + ".lock", lock_wait);
  if (!lock) return Failure{lock.error()};
  // Reading must follow locking, or an update written in between would be lost. A failed read
  // returns before update runs, so nothing is built from missing text.
  auto text = read_shared_file(path, what);
  if (!text) return Failure{text.error()};
  const std::string fresh_text = update(text.value());

  if (const int error = replace_whole_file(path, fresh_text))
    return failed("cannot write", path, error);
  return true;
}

}  // namespace kx
