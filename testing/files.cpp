/*
 * Gives tests short-lived surroundings through objects that change the disk or the process when
 * built and undo it when destroyed, beside free helpers for whole files and times. The current
 * folder and TZ belong to the whole process, so nested objects that change them must end in
 * reverse order.
 */
#include "testing/files.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kx::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  // mkdtemp overwrites the X's in place, so pattern holds the real name only after the call.
  std::string pattern = (fs::temp_directory_path() / "kx-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

fs::path ScratchFolder::write(const std::string& name, std::string_view bytes) const {
  fs::path file = path_ / name;
  write_file(file, bytes);
  return file;
}

std::string ScratchFolder::read(const std::string& name) const { return read_file(path_ / name); }

SmallDisk::SmallDisk(std::size_t kib) {
  const fs::path mount_point = folder_.path() / "disk";
  fs::create_directory(mount_point);
  const std::string size = "size=" + std::to_string(kib) + "k";
  if (mount("tmpfs", mount_point.c_str(), "tmpfs", 0, size.c_str()) == 0) path_ = mount_point;
}

// folder_ is destroyed after this body, so the mount is detached before remove_all runs.
// MNT_DETACH works even while files on the disk are open.
SmallDisk::~SmallDisk() {
  if (!path_.empty()) umount2(path_.c_str(), MNT_DETACH);
}

ScopedCurrentFolder::ScopedCurrentFolder(const fs::path& folder) : previous_(fs::current_path()) {
  fs::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// directory_iterator has no fixed order, hence the sort; subfolders are listed by name but not
// entered.
std::vector<std::string> file_names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void set_file_time(const fs::path& path, std::time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    throw std::runtime_error("cannot set the time of " + path.string());
  }
}

// tm counts years from 1900 and months from 0: 5 March 2024 is stored as 124, 2, 5. timegm reads
// the fields as UTC whatever TZ says.
std::time_t utc_time(int year, int month, int day, int hour, int minute, int second) {
  std::tm fields = {};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return timegm(&fields);
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  // An unset TZ leaves previous_ empty, which the destructor restores by unsetting; the text is
  // copied because setenv may invalidate the pointer.
  if (const char* old = std::getenv("TZ")) previous_ = old;
  setenv("TZ", zone, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (previous_) {
    setenv("TZ", previous_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace kx::testing
