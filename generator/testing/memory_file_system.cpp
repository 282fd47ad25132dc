/*
 * Opening a file resolves its name to the stored spelling, records the operation, which may fail
 * it there, and hands out an object that works on the file system's maps through a reference. The
 * file system must therefore outlive its open files. Written bytes gather in pending_ and replace
 * the entry in files_ at commit; an output file destroyed uncommitted takes its pending bytes with
 * it. One mutex guards the record, the other the maps, and neither is taken while the other is
 * held. Lookups such as contents and same_file take no lock, so no other thread may be changing
 * the maps then.
 */
#include "generator/testing/memory_file_system.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kx::news::testing {
namespace {

class MemoryInputFile final : public InputFile {
 public:
  MemoryInputFile(MemoryFileSystem& fs, std::string name) : fs_(fs), name_(std::move(name)) {}
  ReadResult read(char* buffer, std::size_t capacity) override {
    if (int error = fs_.record("read", name_)) return {error, 0};
    const std::string& bytes = bytes_;
    // The position is clamped because a commit may have put shorter contents in place, and the
    // subtraction would wrap. Ten bytes in chunks of 4 come out as 4, 4, 2, then 0 for the end.
    std::size_t n =
        std::min({capacity, fs_.read_chunk(), bytes.size() - std::min(position_, bytes.size())});
    std::memcpy(buffer, bytes.data() + position_, n);
    position_ += n;
    return {0, n};
  }
  int rewind() override {
    if (int error = fs_.record("rewind", name_)) return error;
    position_ = 0;
    return 0;
  }
  std::uint64_t shared_size() const override { return shared_ ? size_ : 0; }
  ReadResult read_at(char* buffer, std::size_t capacity, std::uint64_t offset) override {
    if (int error = fs_.record("read at", name_)) return {error, 0};
    const std::string& bytes = bytes_;
    // The minimum is taken in 64 bits before the cast, so a huge offset cannot be cut down to a
    // valid one; past the end, 0 bytes are read.
    const std::size_t from =
        static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes.size()));
    std::size_t n = std::min({capacity, fs_.read_chunk(), bytes.size() - from});
    std::memcpy(buffer, bytes.data() + from, n);
    return {0, n};
  }
  int close() override { return fs_.record("close", name_); }

 private:
  MemoryFileSystem& fs_;
  std::string name_;
  std::size_t position_ = 0;
  // The file's entry, which stays where it is while the file system lives.
  const std::string& bytes_ = fs_.bytes_of(name_);
  // Members are initialised in this order: bytes_ needs fs_ and name_, and the size needs bytes_.
  // It stays the size at opening.
  std::uint64_t size_ = bytes_.size();
  bool shared_ = fs_.shares_files();
};

class MemoryOutputFile final : public OutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& fs, std::string name) : fs_(fs), name_(std::move(name)) {}
  ~MemoryOutputFile() override {
    if (!committed_) fs_.drop_pending(name_);
  }
  int write(std::string_view bytes) override {
    if (int error = fs_.record("write", name_)) return error;
    if (int error = fs_.take_room(bytes.size())) return error;
    if (!committed_) fs_.pending_bytes_of(name_).append(bytes);
    return 0;
  }
  int write_at(std::string_view bytes, std::uint64_t offset) override {
    if (int error = fs_.record("write", name_)) return error;
    std::string& pending = fs_.pending_bytes_of(name_);
    // Only bytes already written can be replaced, so no room is taken: with 10 pending, 4 bytes
    // fit at offset 6 but not at 7.
    if (committed_ || offset + bytes.size() > pending.size()) return ESPIPE;
    pending.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
    return 0;
  }
  int flush() override { return 0; }
  int commit() override {
    // A failed commit leaves committed_ false, so the destructor drops the new version and the old
    // contents stay.
    if (int error = fs_.record("commit", name_)) return error;
    fs_.commit_pending(name_);
    committed_ = true;
    return 0;
  }
  int close() override { return fs_.record("close", name_); }

 private:
  MemoryFileSystem& fs_;
  std::string name_;
  bool committed_ = false;
};

}  // namespace

void MemoryFileSystem::add_file(std::string name, std::string contents) {
  files_[std::move(name)] = std::move(contents);
}

void MemoryFileSystem::add_directory(std::string name) { directories_.insert(std::move(name)); }

std::optional<std::string> MemoryFileSystem::contents(std::string_view name) const {
  auto it = files_.find(stored_name(name));
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> MemoryFileSystem::unfinished(std::string_view name) const {
  auto it = pending_.find(stored_name(name));
  if (it == pending_.end()) return std::nullopt;
  return it->second;
}

void MemoryFileSystem::link(std::string a, std::string b) {
  // This insert must copy, since the next one moves both names away. Pairs are looked up by stored
  // spelling and are not followed from link to link.
  links_.insert({a, b});
  links_.insert({std::move(b), std::move(a)});
}

bool MemoryFileSystem::same_file(std::string_view a, std::string_view b) {
  const std::string first = stored_name(a), second = stored_name(b);
  if (!files_.count(first) || !files_.count(second)) return false;
  return first == second || links_.count({first, second}) > 0;
}

std::string& MemoryFileSystem::bytes_of(const std::string& name) {
  // The lock covers the lookup only. The reference stays valid because a map does not move its
  // entries when others are added or erased.
  const std::lock_guard lock(maps_);
  return files_[name];
}

std::string& MemoryFileSystem::pending_bytes_of(const std::string& name) {
  const std::lock_guard lock(maps_);
  return pending_[name];
}

void MemoryFileSystem::commit_pending(const std::string& name) {
  const std::lock_guard lock(maps_);
  files_[name] = std::move(pending_[name]);
  pending_.erase(name);
}

void MemoryFileSystem::drop_pending(const std::string& name) {
  const std::lock_guard lock(maps_);
  auto it = pending_.find(name);
  if (it == pending_.end()) return;
  if (room_) *room_ += it->second.size();
  pending_.erase(it);
}

void MemoryFileSystem::set_room(std::uint64_t bytes) {
  const std::lock_guard lock(maps_);
  room_ = bytes;
}

std::uint64_t MemoryFileSystem::free_room(std::string_view) {
  const std::lock_guard lock(maps_);
  return room_.value_or(UINT64_MAX);
}

int MemoryFileSystem::take_room(std::size_t bytes) {
  const std::lock_guard lock(maps_);
  if (!room_) return 0;
  // A write is taken whole or not at all: with 10 left, 12 bytes fail and leave 10, and exactly 10
  // still fit.
  if (bytes > *room_) return kDiskFull;
  *room_ -= bytes;
  return 0;
}

void MemoryFileSystem::fail_operation(std::size_t n, int error) { failing_index_ = {n, error}; }

void MemoryFileSystem::fail_when(std::string entry, int error, std::size_t passing) {
  failing_entries_[std::move(entry)] = {error, passing};
}

std::vector<std::string> MemoryFileSystem::file_events() const {
  std::vector<std::string> events;
  for (const std::string& op : operations_)
    if (!op.starts_with("read ") && !op.starts_with("write ")) events.push_back(op);
  return events;
}

int MemoryFileSystem::record(std::string_view verb, std::string_view name) {
  const std::lock_guard lock(recording_);
  const std::size_t index = operation_count_++;
  std::string entry;
  if (keeps_operations_ || !failing_entries_.empty())
    entry = std::string(verb) + " " + std::string(name);
  if (keeps_operations_) operations_.push_back(entry);
  if (failing_index_ && failing_index_->first == index) return failing_index_->second;
  auto it = failing_entries_.find(entry);
  if (it == failing_entries_.end()) return 0;
  // With passing at 2, two calls count it down to 0 and succeed; the third and later ones fail.
  if (it->second.passing == 0) return it->second.error;
  --it->second.passing;
  return 0;
}

std::string MemoryFileSystem::locked_stored_name(std::string_view name) {
  const std::lock_guard lock(maps_);
  return stored_name(name);
}

// An exact match wins over one that differs in case. An unknown name comes back as given, which is
// how a new file gets its spelling.
std::string MemoryFileSystem::stored_name(std::string_view name) const {
  std::string wanted(name);
  if (files_.count(wanted) || directories_.count(wanted)) return wanted;
  for (const std::string& existing : directories_)
    if (::strcasecmp(existing.c_str(), wanted.c_str()) == 0) return existing;
  for (const auto& [existing, bytes] : files_)
    if (::strcasecmp(existing.c_str(), wanted.c_str()) == 0) return existing;
  return wanted;
}

Opened<InputFile> MemoryFileSystem::open_for_reading(std::string_view name) {
  std::string stored = locked_stored_name(name);
  if (int error = record("open", stored)) return {error, nullptr};
  {
    const std::lock_guard lock(maps_);
    if (directories_.count(stored)) return {EISDIR, nullptr};
    if (!files_.count(stored)) return {ENOENT, nullptr};
  }
  return {0, std::make_unique<MemoryInputFile>(*this, stored)};
}

Opened<OutputFile> MemoryFileSystem::create(std::string_view name) {
  std::string stored = locked_stored_name(name);
  if (int error = record("create", stored)) return {error, nullptr};
  // The lock ends with this if statement; pending_bytes_of takes the same non-recursive mutex
  // next.
  if (const std::lock_guard lock(maps_); directories_.count(stored)) return {EISDIR, nullptr};
  pending_bytes_of(stored).clear();
  return {0, std::make_unique<MemoryOutputFile>(*this, stored)};
}

}  // namespace kx::news::testing
