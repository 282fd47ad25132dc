// Scratch folders and files on the real disk, and the clock and time zone
// that file times are read with.
#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::testing {

// A fresh folder under the system's temporary folder, removed with the
// object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as the host's records spell it: ending in '/'.
  std::string folder() const { return path_.string() + "/"; }
  std::filesystem::path write(const std::string& name, std::string_view bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A small disk of its own (a tmpfs, mounted in a scratch folder; tests run
// as root) for the object's life, to make writes fail when it is full.
class SmallDisk {
 public:
  explicit SmallDisk(std::size_t kib);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Empty when the system refused the mount (not root).
  const std::filesystem::path& path() const { return path_; }

 private:
  ScratchFolder folder_;
  std::filesystem::path path_;
};

// Makes a folder the current one for the object's life.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::filesystem::path& folder);
  ~ScopedCurrentFolder();
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

void write_file(const std::filesystem::path& path, std::string_view bytes);
// The file's bytes; "" when it cannot be read.
std::string read_file(const std::filesystem::path& path);
// The names in a folder, sorted: to see that nothing was left behind.
std::vector<std::string> file_names_in(const std::filesystem::path& folder);
// Sets a file's last write (and access) time.
void set_file_time(const std::filesystem::path& path, std::time_t when);
// A moment given in UTC.
std::time_t utc_time(int year, int month, int day, int hour, int minute, int second);

// Sets TZ for the test's own process (local time in the calendar
// functions), and puts the old value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace kx::testing
