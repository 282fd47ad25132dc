// An in-memory file system for tests: it keeps the files as strings, records
// every operation in order, and can make any single operation fail. A created
// file is a new version that replaces the old one at commit, as on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "generator/file_system.h"

namespace kx::news::testing {

class MemoryFileSystem final : public FileSystem {
 public:
  void add_file(std::string name, std::string contents);
  // Opening or creating a directory fails as it does on disk.
  void add_directory(std::string name);
  // The file's bytes, or nothing when there is no such file.
  std::optional<std::string> contents(std::string_view name) const;
  // The uncommitted new version of name, while its file is open.
  std::optional<std::string> unfinished(std::string_view name) const;
  // Every uncommitted new version still there: none once its file is gone.
  std::size_t unfinished_count() const { return pending_.size(); }
  // Makes both names lead to one file for same_file, as a link would.
  void link(std::string a, std::string b);

  // The nth operation (0-based, counted over all operations: opens, creates,
  // reads, writes, rewinds, closes) fails with error and does nothing.
  void fail_operation(std::size_t n, int error);
  // Every operation recorded as entry fails with error, from the one after
  // the first `passing` of them on.
  void fail_when(std::string entry, int error, std::size_t passing = 0);
  // Reads hand out at most this many bytes, to cut lines at read boundaries.
  void set_read_chunk(std::size_t bytes) { read_chunk_ = bytes; }
  // Whether files opened from now on may be read by offsets from several
  // threads, as files on disk may (read_at is recorded as "read at NAME").
  void share_files(bool shared) { shares_files_ = shared; }
  // The files written from now on may take this many bytes in all, as on a
  // disk with that much free room: a write past it fails as a full disk and
  // stores nothing; a file removed unfinished gives its bytes back.
  void set_room(std::uint64_t bytes);
  // Without a record of the operations (operations() stays empty), for the
  // fuzz targets' many runs; failures are still made as asked.
  void keep_operations(bool kept) { keeps_operations_ = kept; }

  // Each operation as "open news.txt", "read news.txt", "create News.Asc",
  // "write News.Asc", "commit News.Asc", "rewind news.txt", "close News.Ans".
  const std::vector<std::string>& operations() const { return operations_; }
  // The operations other than reads and writes.
  std::vector<std::string> file_events() const;

  Opened<InputFile> open_for_reading(std::string_view name) override;
  Opened<OutputFile> create(std::string_view name) override;
  bool same_file(std::string_view a, std::string_view b) override;
  std::uint64_t free_room(std::string_view name) override;

  // Used by the open files, from any thread: each file's bytes by one
  // thread at a time, while others look up and commit theirs.
  bool shares_files() const { return shares_files_; }
  int record(std::string_view verb, std::string_view name);
  std::string& bytes_of(const std::string& name);
  std::string& pending_bytes_of(const std::string& name);
  void commit_pending(const std::string& name);
  void drop_pending(const std::string& name);
  // Takes room for a write of bytes, or fails.
  int take_room(std::size_t bytes);
  std::size_t read_chunk() const { return read_chunk_; }

 private:
  std::string stored_name(std::string_view name) const;
  std::string locked_stored_name(std::string_view name);

  std::map<std::string, std::string> files_;
  std::map<std::string, std::string> pending_;
  std::set<std::pair<std::string, std::string>> links_;
  std::set<std::string> directories_;
  std::vector<std::string> operations_;
  std::size_t operation_count_ = 0;
  bool keeps_operations_ = true;
  std::optional<std::pair<std::size_t, int>> failing_index_;
  struct Failing {
    int error;
    std::size_t passing;  // still to pass
  };
  std::map<std::string, Failing> failing_entries_;
  std::size_t read_chunk_ = 1 << 20;
  bool shares_files_ = true;
  std::optional<std::uint64_t> room_;
  std::mutex recording_;
  std::mutex maps_;
};

}  // namespace kx::news::testing
