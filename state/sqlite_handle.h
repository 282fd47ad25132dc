// SQLite's handles, each owned by an object: the connection and its
// prepared statements. Failures come back as values that carry SQLite's
// own words for them.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kx::state {

struct ConnectionCloser {
  // Closes once the last statement is finalized, whatever the order.
  void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// What went wrong on connection, in SQLite's words, with the system's error
// where a file operation failed.
std::string sqlite_error(sqlite3* connection);

class Statement {
 public:
  static Result<Statement> prepare(sqlite3* connection, std::string_view sql);

  // Indexes count from 1, as in SQL's ?1.
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::int64_t number);
  // SQLITE_ROW, SQLITE_DONE or the error code.
  int step();
  // Ready to step again from the start, with the same bindings.
  void reset();

  std::string_view text(int column) const;
  std::int64_t number(int column) const;
  sqlite3* connection() const { return sqlite3_db_handle(handle_.get()); }

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  explicit Statement(sqlite3_stmt* handle) : handle_(handle) {}
  std::unique_ptr<sqlite3_stmt, Finalizer> handle_;
};

// Runs statements that take and give nothing (";" between them).
Result<bool> execute(sqlite3* connection, const char* sql);

// A write transaction, begun at once (BEGIN IMMEDIATE: the wait for another
// writer comes first, never halfway), rolled back unless committed.
class WriteTransaction {
 public:
  static Result<WriteTransaction> begin(sqlite3* connection);
  WriteTransaction(WriteTransaction&& other) noexcept : connection_(other.connection_) {
    other.connection_ = nullptr;
  }
  WriteTransaction& operator=(WriteTransaction&&) = delete;
  ~WriteTransaction();

  Result<bool> commit();

 private:
  explicit WriteTransaction(sqlite3* connection) : connection_(connection) {}
  sqlite3* connection_;
};

}  // namespace kx::state
