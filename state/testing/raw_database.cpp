/*
 * Gives tests a plain SQLite connection of their own, with results as text. run returns the error
 * for the test to judge, whereas rows and the constructor report a failure to the test themselves.
 * integrity_of opens a connection just for its one query.
 */
#include "state/testing/raw_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kx::state::testing {

RawDatabase::RawDatabase(const std::string& path, bool create) {
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  // SQLite usually sets the handle even when opening fails, so the message can be read from it and
  // the destructor has to close it.
  if (sqlite3_open_v2(path.c_str(), &connection_, flags, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << path << ": " << sqlite3_errmsg(connection_);
  }
  // Waits up to 10 seconds for another connection's lock before giving up as busy.
  sqlite3_busy_timeout(connection_, 10000);
}

RawDatabase::~RawDatabase() { sqlite3_close_v2(connection_); }

std::string RawDatabase::run(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return "";
  std::string text = error != nullptr ? error : sqlite3_errmsg(connection_);
  sqlite3_free(error);
  return text;
}

std::string RawDatabase::rows(const std::string& sql) {
  std::string out;
  // It captures nothing so that it can convert to SQLite's C callback; out comes in through
  // context. A row of 1 and NULL becomes "1|NULL" and a line end.
  auto add_row = [](void* context, int columns, char** values, char**) {
    auto& text = *static_cast<std::string*>(context);
    for (int i = 0; i < columns; ++i) {
      if (i > 0) text += '|';
      text += values[i] != nullptr ? values[i] : "NULL";
    }
    text += '\n';
    // Any other value would make sqlite3_exec abort the query.
    return 0;
  };
  char* error = nullptr;
  if (sqlite3_exec(connection_, sql.c_str(), add_row, &out, &error) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (error != nullptr ? error : "");
  }
  sqlite3_free(error);
  return out;
}

std::string integrity_of(const std::string& path) {
  RawDatabase database(path);
  std::string result = database.rows("PRAGMA integrity_check");
  if (result.ends_with('\n')) result.pop_back();
  return result;
}

}  // namespace kx::state::testing
