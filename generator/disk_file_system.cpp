#include "generator/disk_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/descriptor.h"
#include "common/dos_name.h"
#include "common/whole_file.h"

namespace kx::news {
namespace {

constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kReadBits = 0444;

// The unfinished new files, where a signal handler can reach them: fixed
// storage, a slot's path written before the slot counts as used.
struct PendingSlot {
  char path[512];
  volatile std::sig_atomic_t used;
};
PendingSlot g_pending[4];

int remember_pending(const std::string& path) {
  for (int i = 0; i < static_cast<int>(std::size(g_pending)); ++i) {
    PendingSlot& slot = g_pending[i];
    if (slot.used || path.size() >= sizeof slot.path) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.used = 1;
    return i;
  }
  return -1;  // then only the destructor removes it
}

void forget_pending(int slot) {
  if (slot >= 0) g_pending[slot].used = 0;
}

extern "C" void remove_pending_and_reraise(int signal_number) {
  for (PendingSlot& slot : g_pending) {
    if (slot.used) ::unlink(slot.path);
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

constexpr int kCleanUpSignals[] = {SIGHUP, SIGINT, SIGTERM};

class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : kCleanUpSignals) sigaddset(&held, signal_number);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

class DiskInputFile final : public InputFile {
 public:
  DiskInputFile(Descriptor fd, std::uint64_t size) : fd_(std::move(fd)), size_(size) {}
  ReadResult read(char* buffer, std::size_t capacity) override {
    for (;;) {
      ssize_t n = ::read(fd_.get(), buffer, capacity);
      if (n >= 0) return {0, static_cast<std::size_t>(n)};
      if (errno != EINTR) return {errno, 0};
    }
  }
  int rewind() override { return ::lseek(fd_.get(), 0, SEEK_SET) < 0 ? errno : 0; }
  std::uint64_t shared_size() const override { return size_; }
  ReadResult read_at(char* buffer, std::size_t capacity, std::uint64_t offset) override {
    for (;;) {
      ssize_t n = ::pread(fd_.get(), buffer, capacity, static_cast<off_t>(offset));
      if (n >= 0) return {0, static_cast<std::size_t>(n)};
      if (errno != EINTR) return {errno, 0};
    }
  }
  int close() override { return fd_.close(); }

 private:
  Descriptor fd_;
  std::uint64_t size_;
};

// Writes go straight to the file: the bulletin buffers them.
class DiskOutputFile final : public OutputFile {
 public:
  DiskOutputFile(Descriptor fd, std::string pending, int slot, std::string name)
      : fd_(std::move(fd)), pending_(std::move(pending)), name_(std::move(name)), slot_(slot) {}
  ~DiskOutputFile() override {
    if (pending_.empty()) return;
    ::unlink(pending_.c_str());
    forget_pending(slot_);
  }
  int write(std::string_view bytes) override { return run_error(write_all(fd_.get(), bytes)); }
  int flush() override { return 0; }
  int commit() override {
    if (::fsync(fd_.get()) != 0) return run_error(errno);
    if (::rename(pending_.c_str(), name_.c_str()) != 0) return errno;
    pending_.clear();
    forget_pending(slot_);
    return sync_folder();
  }
  int close() override { return fd_.close(); }

 private:
  // Makes the rename itself last; a file system that cannot sync a folder
  // says EINVAL, which leaves nothing to do.
  static int sync_folder() {
    int error = 0;
    Descriptor folder = open_without_blocking(".", O_RDONLY | O_DIRECTORY, error);
    if (!folder.valid()) return error;
    if (::fsync(folder.get()) != 0 && errno != EINVAL) return errno;
    return 0;
  }

  Descriptor fd_;
  std::string pending_;  // empty once committed
  std::string name_;
  int slot_;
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
  readable_by_ &= info.st_mode & kReadBits;
  return {0,
          std::make_unique<DiskInputFile>(std::move(fd), static_cast<std::uint64_t>(info.st_size))};
}

Opened<OutputFile> DiskFileSystem::create(std::string_view name) {
  const std::string target = resolve_dos_name(name);
  struct stat old;
  const bool exists = ::lstat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return {errno, nullptr};
  // Writing into a folder fails so. A link, a device or a FIFO under the
  // name is replaced like a file, and what it leads to is never written.
  if (exists && S_ISDIR(old.st_mode)) return {EISDIR, nullptr};
  const bool replaces_file = exists && S_ISREG(old.st_mode);
  mode_t mode = replaces_file ? old.st_mode & kPermissionBits : new_file_mode();
  mode &= ~(kReadBits & ~readable_by_);

  std::string pending = "." + target + ".XXXXXX";
  int fd, slot = -1;
  {
    // A signal between creating the file and remembering it would leave it.
    SignalsHeld held;
    fd = ::mkostemp(pending.data(), O_CLOEXEC);
    if (fd < 0) return {errno, nullptr};
    slot = remember_pending(pending);
  }
  auto file = std::make_unique<DiskOutputFile>(Descriptor(fd), pending, slot, target);
  // Another owner's file stays theirs where the system lets us say so, or
  // at least in their group, whose read bits it carries.
  if (replaces_file && ::fchown(fd, old.st_uid, old.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Neither was allowed: the bulletin is the running user's, as a new one.
  }
  if (::fchmod(fd, mode) != 0) return {errno, nullptr};
  return {0, std::move(file)};
}

bool DiskFileSystem::same_file(std::string_view a, std::string_view b) {
  struct stat first, second;
  return ::stat(resolve_dos_name(a).c_str(), &first) == 0 &&
         ::stat(resolve_dos_name(b).c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

void remove_unfinished_files_on_signals() {
  struct sigaction action = {};
  action.sa_handler = remove_pending_and_reraise;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kCleanUpSignals) ::sigaction(signal_number, &action, nullptr);
}

}  // namespace kx::news
