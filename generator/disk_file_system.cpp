#include "generator/disk_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/descriptor.h"
#include "common/dos_name.h"
#include "common/whole_file.h"

namespace kx::news {
namespace {

constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kReadBits = 0444;
// A new version of "News.Asc" that has a name is ".News.Asc." and six of
// these, as mkstemp makes them.
constexpr std::string_view kNameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kNameTail = 6;

// The folder of a path as given, "" or ending in "/", and its last part: a
// file's new versions stand beside it, also in another folder than the
// current one (a web page's).
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string last_part(const std::string& path) { return path.substr(folder_of(path).size()); }
// The folder to open for it.
std::string openable(const std::string& folder) { return folder.empty() ? "." : folder; }

std::string hidden_prefix(const std::string& target) {
  return folder_of(target) + "." + last_part(target) + ".";
}

// Whether entry is a new version of the file named target (the last part
// of a path) by its name, target's letter case aside, since an older run
// may have found another spelling.
bool is_hidden_version(std::string_view entry, const std::string& target) {
  const std::size_t prefix = target.size() + 2;
  if (entry.size() != prefix + kNameTail || entry[0] != '.' || entry[prefix - 1] != '.')
    return false;
  if (::strncasecmp(entry.data() + 1, target.c_str(), target.size()) != 0) return false;
  return entry.substr(prefix).find_first_not_of(kNameLetters) == std::string_view::npos;
}

std::string random_tail() {
  unsigned char bytes[kNameTail];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      // Names only need to differ; the clock and the process do for that.
      const auto seed = static_cast<unsigned long>(::getpid()) * 2654435761UL ^
                        static_cast<unsigned long>(::clock());
      for (std::size_t i = got; i < sizeof bytes; ++i) bytes[i] = (seed >> (i * 5)) & 0xFF;
      break;
    }
  }
  std::string tail;
  for (unsigned char byte : bytes) tail += kNameLetters[byte % kNameLetters.size()];
  return tail;
}

// Whether fd is still the file that path names.
bool names_file(const std::string& path, int fd) {
  struct stat named, open;
  return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// Every new version holds an exclusive lock for as long as its run lives,
// so that a hidden version nobody holds was left by a run that died without
// a word (SIGKILL, a power cut): those of target are removed.
void remove_abandoned_versions(const std::string& target) {
  const std::string place = folder_of(target);
  DIR* folder = ::opendir(openable(place).c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    if (!is_hidden_version(entry->d_name, last_part(target))) continue;
    const std::string name = place + entry->d_name;
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        names_file(name, fd)) {
      ::unlink(name.c_str());
    }
    ::close(fd);
  }
  ::closedir(folder);
}

// The unfinished new files, where a signal handler can reach them: fixed
// storage, a slot's path written before the slot counts as used.
struct PendingSlot {
  char path[512];
  volatile std::sig_atomic_t used;
};
PendingSlot g_pending[8];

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

// Writes go straight to the file: the bulletin buffers them. The file is
// either unnamed until commit links it in (nothing of it outlives the run,
// however the run ends) or written under a hidden name from the start.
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
  int write_at(std::string_view bytes, std::uint64_t offset) override {
    while (!bytes.empty()) {
      const ssize_t n = ::pwrite(fd_.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return run_error(errno);
      if (n == 0) return kDiskFull;
      bytes.remove_prefix(static_cast<std::size_t>(n));
      offset += static_cast<std::uint64_t>(n);
    }
    return 0;
  }
  int flush() override { return 0; }
  int commit() override {
    if (committed_) return 0;
    if (::fsync(fd_.get()) != 0) return run_error(errno);
    if (pending_.empty()) {
      if (int error = link_in()) return error;
    } else {
      if (::rename(pending_.c_str(), name_.c_str()) != 0) return errno;
      pending_.clear();
      forget_pending(slot_);
    }
    committed_ = true;
    return sync_folder(openable(folder_of(name_)));
  }
  int close() override { return fd_.close(); }

 private:
  // An unnamed file gets a hidden name of its own, which then replaces the
  // old file: a link cannot take the place of an existing name. A signal
  // waits until both are done; only SIGKILL between the two can leave the
  // hidden name, of a complete file that the next run removes.
  int link_in() {
    SignalsHeld held;
    const std::string unnamed = "/proc/self/fd/" + std::to_string(fd_.get());
    std::string hidden;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
      hidden = hidden_prefix(name_) + random_tail();
      error = 0;
      if (::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) != 0)
        error = errno;
    }
    if (error != 0) return run_error(error);
    if (::rename(hidden.c_str(), name_.c_str()) != 0) {
      error = errno;
      ::unlink(hidden.c_str());
      return error;
    }
    return 0;
  }

  // Makes the rename itself last; a file system that cannot sync a folder
  // says EINVAL, which leaves nothing to do.
  static int sync_folder(const std::string& path) {
    int error = 0;
    Descriptor folder = open_without_blocking(path, O_RDONLY | O_DIRECTORY, error);
    if (!folder.valid()) return error;
    if (::fsync(folder.get()) != 0 && errno != EINVAL) return errno;
    return 0;
  }

  Descriptor fd_;
  std::string pending_;  // the hidden name until commit; empty for an unnamed file
  std::string name_;
  int slot_;
  bool committed_ = false;
};

// A file in folder that has no name yet, locked as every new version is;
// invalid where the file system or the system has no unnamed files, or no
// way to link one in later.
Descriptor create_unnamed(const std::string& folder, mode_t mode) {
  const int fd = ::open(openable(folder).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return Descriptor();
  Descriptor file(fd);
  // Linking it in later takes its name under /proc: asked once a run.
  static const bool linkable = ::access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) == 0;
  if (!linkable) return Descriptor();
  if (::flock(fd, LOCK_EX) != 0) return Descriptor();
  return file;
}

// A file under a hidden name beside target, locked, with its name in
// pending and remembered for the signal handler in slot.
int create_hidden(const std::string& target, std::string& pending, int& slot, Descriptor& file) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    pending = hidden_prefix(target) + "XXXXXX";
    // A signal between creating the file and remembering it would leave it.
    SignalsHeld held;
    const int fd = ::mkostemp(pending.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    Descriptor created(fd);
    // Another run may have taken it for abandoned before it was locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && names_file(pending, fd)) {
      slot = remember_pending(pending);
      file = std::move(created);
      return 0;
    }
    if (names_file(pending, fd)) ::unlink(pending.c_str());
  }
  return EEXIST;
}

}  // namespace

std::string resolve_dos_name(std::string_view name) {
  auto found = find_dos_path(name, DosMatch::AnyEntry);
  return found ? found->path : std::string(name);
}

Opened<InputFile> DiskFileSystem::open_for_reading(std::string_view name) {
  return open_readable(name, true);
}

Opened<InputFile> DiskFileSystem::open_own_file(std::string_view name) {
  return open_readable(name, false);
}

Opened<InputFile> DiskFileSystem::open_readable(std::string_view name, bool a_source) {
  int error = 0;
  Descriptor fd = open_without_blocking(resolve_dos_name(name), O_RDONLY, error);
  if (!fd.valid()) return {error, nullptr};
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return {errno, nullptr};
  if (!S_ISREG(info.st_mode)) return {S_ISDIR(info.st_mode) ? EISDIR : EINVAL, nullptr};
  if (a_source) readable_by_ &= info.st_mode & kReadBits;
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

  remove_abandoned_versions(target);
  std::string pending;
  int slot = -1;
  Descriptor fd = new_files_ == NewFiles::UnnamedWhereAvailable
                      ? create_unnamed(folder_of(target), mode & 0600)
                      : Descriptor();
  if (!fd.valid()) {
    if (int error = create_hidden(target, pending, slot, fd)) return {error, nullptr};
  }
  const int raw_fd = fd.get();
  auto file = std::make_unique<DiskOutputFile>(std::move(fd), pending, slot, target);
  // Another owner's file stays theirs where the system lets us say so, or
  // at least in their group, whose read bits it carries.
  if (replaces_file && ::fchown(raw_fd, old.st_uid, old.st_gid) != 0 &&
      ::fchown(raw_fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Neither was allowed: the bulletin is the running user's, as a new one.
  }
  if (::fchmod(raw_fd, mode) != 0) return {errno, nullptr};
  return {0, std::move(file)};
}

namespace {

// What name leads to, links followed, as resolve_dos_name finds it. The
// look-up has already asked for a regular file's: a run compares the
// sources with the bulletins pair by pair, and asked twice for each.
bool leads_to(std::string_view name, struct stat& info) {
  const auto found = find_dos_path(name, DosMatch::AnyEntry);
  if (found && found->regular_file) {
    info = found->info;
    return true;
  }
  return ::stat(found ? found->path.c_str() : std::string(name).c_str(), &info) == 0;
}

}  // namespace

bool DiskFileSystem::same_file(std::string_view a, std::string_view b) {
  struct stat first, second;
  return leads_to(a, first) && leads_to(b, second) && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

std::uint64_t DiskFileSystem::free_room(std::string_view name) {
  struct statvfs room;
  const std::string path = resolve_dos_name(name);
  if (::statvfs(openable(folder_of(path)).c_str(), &room) != 0) return UINT64_MAX;
  return static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize;
}

void remove_unfinished_files_on_signals() {
  struct sigaction action = {};
  action.sa_handler = remove_pending_and_reraise;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kCleanUpSignals) ::sigaction(signal_number, &action, nullptr);
}

}  // namespace kx::news
