/*
 * Wraps SQLite calls so that handles free themselves and failures carry a message. A Statement is
 * prepared, bound, stepped and read column by column, then reset before it is bound and stepped
 * again. A WriteTransaction holds the connection until commit succeeds, and its destructor uses
 * that to decide on a rollback.
 */
#include "state/sqlite_handle.h"

#include <cstring>

#include "common/system_messages.h"

namespace kx::state {

std::string sqlite_error(sqlite3* connection) {
  std::string text = sqlite3_errmsg(connection);
  const int code = sqlite3_extended_errcode(connection);
  // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 & 0xFF
  // is 10, SQLITE_IOERR.
  if ((code & 0xFF) == SQLITE_CANTOPEN || (code & 0xFF) == SQLITE_IOERR) {
    if (const int error = sqlite3_system_errno(connection)) {
      text += std::string(" (") + english_strerror(error) + ")";
    }
  }
  return text;
}

Result<Statement> Statement::prepare(sqlite3* connection, std::string_view sql) {
  sqlite3_stmt* handle = nullptr;
  // The length is passed because a view need not end in a zero byte. Only the first statement in
  // sql is compiled.
  if (sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &handle, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(handle);
    return Failure{sqlite_error(connection)};
  }
  return Statement(handle);
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go before step().
  sqlite3_bind_text(handle_.get(), index, text.data(), static_cast<int>(text.size()),
                    SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
  sqlite3_bind_int64(handle_.get(), index, number);
  return *this;
}

int Statement::step() { return sqlite3_step(handle_.get()); }

void Statement::reset() { sqlite3_reset(handle_.get()); }

std::string_view Statement::text(int column) const {
  const auto* bytes = sqlite3_column_text(handle_.get(), column);
  if (bytes == nullptr) return {};
  // The bytes are counted after the text is fetched, as fetching may convert the value. The view
  // holds only until the next step, reset or finalize.
  return {reinterpret_cast<const char*>(bytes),
          static_cast<std::size_t>(sqlite3_column_bytes(handle_.get(), column))};
}

std::int64_t Statement::number(int column) const {
  return sqlite3_column_int64(handle_.get(), column);
}

Result<bool> execute(sqlite3* connection, const char* sql) {
  if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Failure{sqlite_error(connection)};
  }
  return true;
}

Result<WriteTransaction> WriteTransaction::begin(sqlite3* connection) {
  auto begun = execute(connection, "BEGIN IMMEDIATE");
  if (!begun) return Failure{begun.error()};
  return WriteTransaction(connection);
}

WriteTransaction::~WriteTransaction() {
  // SQLite rolls back by itself after some errors; autocommit is then on again and there is
  // nothing left to undo.
  if (connection_ != nullptr && !sqlite3_get_autocommit(connection_)) {
    sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

Result<bool> WriteTransaction::commit() {
  auto committed = execute(connection_, "COMMIT");
  if (!committed) return committed;
  // Cleared only on success: after a failed COMMIT the destructor still rolls back what is open.
  connection_ = nullptr;
  return true;
}

}  // namespace kx::state
