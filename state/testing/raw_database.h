// The callers' database as another program sees it: the sysop's sqlite3
// shell, or another node caught in the middle of its write.
#pragma once

#include <string>

struct sqlite3;

namespace kx::state::testing {

class RawDatabase {
 public:
  // Opens path as it stands, or creates it; a failure fails the test.
  explicit RawDatabase(const std::string& path, bool create = false);
  ~RawDatabase();
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;

  // Runs statements: "" or SQLite's error.
  std::string run(const std::string& sql);
  // The rows of a query, one line each, the columns separated by '|'.
  std::string rows(const std::string& sql);

 private:
  sqlite3* connection_ = nullptr;
};

// What PRAGMA integrity_check says of the database at path: "ok" when it is
// sound.
std::string integrity_of(const std::string& path);

}  // namespace kx::state::testing
