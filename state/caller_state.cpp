#include "state/caller_state.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/iconv_handle.h"
#include "common/system_messages.h"
#include "state/old_files.h"
#include "state/sqlite_handle.h"

namespace kx::state {

namespace {

// "KXNS" in the database header: the file is pex-host's.
constexpr std::int64_t kApplicationId = 0x4B584E53;
constexpr std::int64_t kSchemaVersion = 1;

constexpr const char* kSchema = R"(
CREATE TABLE callers (
  name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
  last_login TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE topics (
  digest INTEGER PRIMARY KEY,
  first_seen INTEGER NOT NULL,
  last_seen INTEGER NOT NULL
);
CREATE INDEX topics_by_last_seen ON topics (last_seen);
)";

// Only forward; a last login that is no moment of the calendar (the sysop's
// edit) never holds a caller back.
constexpr std::string_view kStoreLogin = R"(
INSERT INTO callers (name, last_login) VALUES (?1, ?2)
  ON CONFLICT (name) DO UPDATE SET name = excluded.name, last_login = excluded.last_login
  WHERE excluded.last_login > callers.last_login
     OR datetime(callers.last_login) IS NOT callers.last_login
)";

constexpr std::string_view kTakeInTopic = R"(
INSERT INTO topics (digest, first_seen, last_seen) VALUES (?1, ?2, ?3)
  ON CONFLICT (digest) DO UPDATE SET first_seen = min(first_seen, excluded.first_seen),
                                     last_seen = max(last_seen, excluded.last_seen)
)";

// Of a file full of damaged lines, the log gets this many and their count.
constexpr std::size_t kDamagedLinesLogged = 20;

// The database's companions, which SQLite opens beside it.
constexpr const char* kCompanions[] = {"", "-wal", "-shm", "-journal"};

bool exists(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

// A folder, a FIFO or a device in the place of the database or one of its
// companions: SQLite would fail on it, or wait for a FIFO's other end.
std::optional<std::string> wrong_kind_of_file(const std::string& database) {
  for (const char* companion : kCompanions) {
    const std::string path = database + companion;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) continue;
    return path + (S_ISDIR(info.st_mode) ? " is a folder" : " is no regular file");
  }
  return std::nullopt;
}

// A database made by root, the sysop at a command, belongs to the owner of
// its folder, as the doors that run as the BBS's user must write it. Its
// companions too, while they are there.
void give_to_folder_owner(const std::string& database) {
  if (geteuid() != 0) return;
  const std::size_t slash = database.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : database.substr(0, slash + 1);
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 || info.st_uid == 0) return;
  for (const char* companion : kCompanions) {
    // Nothing is lost where this fails (a companion not there, say): a door
    // that cannot write the database says so.
    if (lchown((database + companion).c_str(), info.st_uid, info.st_gid) != 0) continue;
  }
}

// The first name of path + ".imported", ".imported.2", ... that is free.
std::string imported_name(const std::string& path) {
  std::string name = path + std::string(kImportedSuffix);
  for (int n = 2; exists(name) && n < 100; ++n) {
    name = path + std::string(kImportedSuffix) + "." + std::to_string(n);
  }
  return name;
}

}  // namespace

struct CallerState::Open {
  enum class GaveUp { No, HungUp, TooLong };

  std::string path;
  Patience patience;
  std::chrono::steady_clock::time_point wait_since;
  GaveUp gave_up = GaveUp::No;
  IconvHandle to_utf8;
  // Last, so that it closes first.
  Connection connection;

  sqlite3* db() const { return connection.get(); }

  Failure failure(std::string_view reason) const {
    return Failure{"database " + path + std::string(reason)};
  }
  // The last step's failure, and why a wait ended.
  Failure failure() {
    std::string reason = sqlite_error(db());
    if ((sqlite3_errcode(db()) & 0xFF) == SQLITE_BUSY) {
      if (gave_up == GaveUp::HungUp) {
        reason = "the caller hung up while another node was writing to it";
      } else if (gave_up == GaveUp::TooLong) {
        reason = "another node kept it locked for more than " +
                 std::to_string(patience.limit.count()) + " ms";
      }
    }
    gave_up = GaveUp::No;
    return failure(": " + reason);
  }

  Result<std::string> stored_name(std::string_view cp437) const {
    std::string utf8;
    if (!convert_all(to_utf8, cp437, utf8)) return failure(": a name cannot be put in UTF-8");
    return utf8;
  }

  Result<Statement> prepare(std::string_view sql) {
    auto statement = Statement::prepare(db(), sql);
    if (!statement) return failure();
    return statement;
  }
  // Steps statement to its end.
  Result<bool> finish(Statement& statement) {
    int code;
    while ((code = statement.step()) == SQLITE_ROW) {
    }
    if (code != SQLITE_DONE) return failure();
    return true;
  }
  Result<bool> execute(const char* sql) {
    if (!state::execute(db(), sql)) return failure();
    return true;
  }
  Result<WriteTransaction> begin() {
    auto transaction = WriteTransaction::begin(db());
    if (!transaction) return failure();
    return transaction;
  }
  Result<bool> commit(WriteTransaction& transaction) {
    if (!transaction.commit()) return failure();
    return true;
  }

  // One turn of a wait for another node's write that began at since: waits
  // a millisecond, so that a turn is never missed for long; false once the
  // wait has lasted its limit or the caller has hung up.
  bool wait_a_turn(std::chrono::steady_clock::time_point since) {
    if (std::chrono::steady_clock::now() - since >= patience.limit) {
      gave_up = GaveUp::TooLong;
      return false;
    }
    pollfd hangup{patience.hangup_fd, POLLIN, 0};
    if (poll(&hangup, 1, 1) > 0 && (hangup.revents & POLLIN) != 0) {
      gave_up = GaveUp::HungUp;
      return false;
    }
    return true;
  }

  // SQLite's busy handler: another node holds the write lock.
  static int wait_for_other_node(void* context, int attempt) {
    auto& open = *static_cast<Open*>(context);
    if (attempt == 0) open.wait_since = std::chrono::steady_clock::now();
    return open.wait_a_turn(open.wait_since) ? 1 : 0;
  }

  // A new database enters WAL mode by a write that SQLite begins from
  // within a read, where it calls no busy handler: of the nodes that open
  // it at once, all but one are told that it is locked. They wait their
  // turn here as for any other write.
  Result<bool> write_ahead() {
    auto mode = prepare("PRAGMA journal_mode = WAL");
    if (!mode) return Failure{mode.error()};
    const auto since = std::chrono::steady_clock::now();
    int code;
    while ((code = mode.value().step()) != SQLITE_ROW) {
      if ((code & 0xFF) != SQLITE_BUSY) return failure();
      mode.value().reset();
      if (!wait_a_turn(since)) return failure();
    }
    const std::string_view now = mode.value().text(0);
    if (now != "wal") return failure(": cannot be put into WAL mode (" + std::string(now) + ")");
    return true;
  }
  bool hung_up() const {
    pollfd hangup{patience.hangup_fd, POLLIN, 0};
    return poll(&hangup, 1, 0) > 0 && (hangup.revents & POLLIN) != 0;
  }

  enum class Kind { Ours, Empty };
  // Fails on a file that is no database of pex-host's.
  Result<Kind> kind_of_file();
  Result<bool> make_tables();
  Result<bool> check_tables();
  void take_in_old_files(const StateFiles& files, std::vector<std::string>& notes);
};

Result<CallerState::Open::Kind> CallerState::Open::kind_of_file() {
  auto query = prepare(
      "SELECT (SELECT application_id FROM pragma_application_id),"
      " (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_schema)");
  if (!query) return Failure{query.error()};
  if (query.value().step() != SQLITE_ROW) return failure();
  const std::int64_t id = query.value().number(0);
  const std::int64_t version = query.value().number(1);
  const std::int64_t tables = query.value().number(2);
  if (id == kApplicationId) {
    if (version > kSchemaVersion) return failure(" was written by a newer pex-host");
    return Kind::Ours;
  }
  if (id != 0 || tables != 0) return failure(" holds another program's tables");
  return Kind::Empty;
}

Result<bool> CallerState::Open::make_tables() {
  auto transaction = begin();
  if (!transaction) return Failure{transaction.error()};
  // Another node may have made them meanwhile.
  auto kind = kind_of_file();
  if (!kind) return Failure{kind.error()};
  if (kind.value() == Kind::Ours) return true;
  const std::string marks = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                            "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
  if (auto made = execute(kSchema); !made) return made;
  if (auto marked = execute(marks.c_str()); !marked) return marked;
  return commit(transaction.value());
}

Result<bool> CallerState::Open::check_tables() {
  // A damaged page at the top of a table shows here, before anything is
  // written; damage deeper down shows where a step reaches it.
  for (const char* sql : {"SELECT 1 FROM callers LIMIT 1", "SELECT 1 FROM topics LIMIT 1"}) {
    auto query = prepare(sql);
    if (!query) return Failure{query.error()};
    if (auto read = finish(query.value()); !read) return read;
  }
  return true;
}

void CallerState::Open::take_in_old_files(const StateFiles& files,
                                          std::vector<std::string>& notes) {
  // Each binds a line's entry to the file's statement; false for a damaged
  // line.
  using Binder = bool (*)(Open&, std::string_view, Statement&);
  struct OldFile {
    std::string path;
    std::string_view what;
    std::string_view sql;
    Binder bind;
    std::string_view entries;
    std::size_t taken = 0;
    std::size_t damaged = 0;
    bool read = false;
  };
  const Binder bind_login = [](Open& open, std::string_view line, Statement& insert) {
    const auto login = parse_old_login(line);
    if (!login) return false;
    auto name = open.stored_name(login->name);
    if (!name) return false;
    insert.bind(1, name.value()).bind(2, pex::stamp_text(login->last));
    return true;
  };
  const Binder bind_topic = [](Open&, std::string_view line, Statement& insert) {
    const auto topic = parse_old_topic(line);
    if (!topic) return false;
    insert.bind(1, static_cast<std::int64_t>(topic->digest))
        .bind(2, static_cast<std::int64_t>(topic->first_seen))
        .bind(3, static_cast<std::int64_t>(topic->last_seen));
    return true;
  };
  OldFile old_files[] = {{files.old_logins, "login record", kStoreLogin, bind_login, "caller(s)"},
                         {files.old_topics, "topic ledger", kTakeInTopic, bind_topic, "topic(s)"}};
  if (!exists(old_files[0].path) && !exists(old_files[1].path)) return;

  auto transaction = begin();
  if (!transaction) {
    notes.push_back("the files of earlier versions were not taken in: " + transaction.error());
    return;
  }
  for (OldFile& old : old_files) {
    if (!exists(old.path)) continue;
    auto statement = prepare(old.sql);
    if (!statement) {
      notes.push_back(statement.error());
      return;
    }
    Statement& insert = statement.value();
    std::optional<std::string> failed;
    const std::string named = std::string(old.what) + " " + old.path;
    auto damaged = [&](std::size_t number) {
      if (++old.damaged <= kDamagedLinesLogged) {
        notes.push_back(named + ": line " + std::to_string(number) + " is damaged and was skipped");
      }
    };
    auto read = read_old_lines(old.path, old.what, [&](std::size_t number, std::string_view line) {
      if (failed) return;
      // A large record takes a second or two: a hang-up meanwhile leaves it
      // to a later call.
      if (number % 4096 == 0 && hung_up()) {
        failed = "the caller hung up; a later call takes them in";
        return;
      }
      if (!old.bind(*this, line, insert)) return damaged(number);
      if (auto stored = finish(insert); !stored) failed = stored.error();
      insert.reset();
      ++old.taken;
    });
    if (!read) failed = read.error();
    if (failed) {
      notes.push_back("the files of earlier versions were not taken in: " + *failed);
      return;
    }
    if (old.damaged > kDamagedLinesLogged) {
      notes.push_back(named + ": " + std::to_string(old.damaged - kDamagedLinesLogged) +
                      " more damaged line(s) were skipped");
    }
    old.read = true;
  }
  if (auto committed = commit(transaction.value()); !committed) {
    notes.push_back("the files of earlier versions were not taken in: " + committed.error());
    return;
  }
  for (const OldFile& old : old_files) {
    if (!old.read) continue;
    const std::string renamed = imported_name(old.path);
    std::string note = "took " + std::to_string(old.taken) + " " + std::string(old.entries) +
                       " from the " + std::string(old.what) + " " + old.path + " into " + path;
    if (std::rename(old.path.c_str(), renamed.c_str()) == 0) {
      note += "; the file is now " + renamed;
    } else {
      note += "; it could not be renamed (" + std::string(english_strerror(errno)) +
              ") and will be taken in again";
    }
    notes.push_back(note);
  }
}

CallerState::CallerState(std::unique_ptr<Open> open) : open_(std::move(open)) {}
CallerState::CallerState(CallerState&&) noexcept = default;
CallerState& CallerState::operator=(CallerState&&) noexcept = default;
CallerState::~CallerState() = default;

const std::string& CallerState::path() const { return open_->path; }

Result<CallerState> CallerState::open(const StateFiles& files, const Patience& patience,
                                      std::vector<std::string>& notes) {
  if (const auto wrong = wrong_kind_of_file(files.database)) return Failure{"database " + *wrong};
  auto open = std::make_unique<Open>();
  open->path = files.database;
  open->patience = patience;
  open->to_utf8 = open_iconv("UTF-8", "CP437");
  if (!open->to_utf8) {
    return open->failure(std::string(": iconv cannot convert CP437 to UTF-8: ") +
                         english_strerror(errno));
  }
  sqlite3* connection = nullptr;
  const int opened =
      sqlite3_open_v2(files.database.c_str(), &connection,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  open->connection.reset(connection);
  if (opened != SQLITE_OK) return open->failure();
  // SQLite falls back to reading where it may not write.
  if (sqlite3_db_readonly(connection, "main") == 1) return open->failure(" is read-only");
  sqlite3_extended_result_codes(connection, 1);
  sqlite3_busy_handler(connection, Open::wait_for_other_node, open.get());
  // The file is outside input: its schema runs no functions with side
  // effects, and no statement can write the file's pages directly.
  sqlite3_db_config(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

  // WAL: readers never wait for a writer. A commit is synced to the disk
  // only at checkpoints (synchronous NORMAL): a power cut may lose the last
  // logins, which shows those callers the news once more, but never tears
  // the database.
  // Another program's file is left as it is, in its own journal mode.
  auto kind = open->kind_of_file();
  if (!kind) return Failure{kind.error()};
  if (auto wal = open->write_ahead(); !wal) return Failure{wal.error()};
  if (auto synced = open->execute("PRAGMA synchronous = NORMAL"); !synced) {
    return Failure{synced.error()};
  }
  if (kind.value() == Open::Kind::Empty) {
    if (auto made = open->make_tables(); !made) return Failure{made.error()};
  }
  if (auto tables = open->check_tables(); !tables) return Failure{tables.error()};
  open->take_in_old_files(files, notes);
  return CallerState(std::move(open));
}

Result<std::optional<CallerState>> CallerState::open_existing(const StateFiles& files,
                                                              const Patience& patience,
                                                              std::vector<std::string>& notes) {
  if (!exists(files.database) && !exists(files.old_logins) && !exists(files.old_topics)) {
    return std::optional<CallerState>();
  }
  const bool made = !exists(files.database);
  auto state = open(files, patience, notes);
  if (!state) return Failure{state.error()};
  // Made to take in the files of earlier versions.
  if (made) give_to_folder_owner(files.database);
  return std::optional<CallerState>(std::move(state.value()));
}

Result<std::optional<pex::HostStamp>> CallerState::last_login(std::string_view name) {
  auto stored = open_->stored_name(name);
  if (!stored) return Failure{stored.error()};
  auto query = open_->prepare("SELECT last_login FROM callers WHERE name = ?1");
  if (!query) return Failure{query.error()};
  query.value().bind(1, stored.value());
  const int code = query.value().step();
  if (code == SQLITE_DONE) return std::optional<pex::HostStamp>();
  if (code != SQLITE_ROW) return open_->failure();
  return pex::parse_stamp_text(query.value().text(0));
}

Result<bool> CallerState::store_login(std::string_view name, const pex::HostStamp& when) {
  auto stored = open_->stored_name(name);
  if (!stored) return Failure{stored.error()};
  auto upsert = open_->prepare(kStoreLogin);
  if (!upsert) return Failure{upsert.error()};
  upsert.value().bind(1, stored.value()).bind(2, pex::stamp_text(when));
  if (auto done = open_->finish(upsert.value()); !done) return done;
  return sqlite3_changes(open_->db()) > 0;
}

Result<std::vector<std::time_t>> CallerState::note_topics(std::span<const std::uint64_t> digests,
                                                          std::time_t file_time, std::time_t now) {
  auto transaction = open_->begin();
  if (!transaction) return Failure{transaction.error()};
  auto upsert = open_->prepare(
      "INSERT INTO topics (digest, first_seen, last_seen) VALUES (?1, ?2, ?3)"
      " ON CONFLICT (digest) DO UPDATE SET last_seen = max(last_seen, excluded.last_seen)"
      " RETURNING first_seen");
  if (!upsert) return Failure{upsert.error()};
  std::vector<std::time_t> first_seen;
  first_seen.reserve(digests.size());
  for (const std::uint64_t digest : digests) {
    Statement& statement = upsert.value();
    statement.bind(1, static_cast<std::int64_t>(digest))
        .bind(2, static_cast<std::int64_t>(file_time))
        .bind(3, static_cast<std::int64_t>(now));
    if (statement.step() != SQLITE_ROW) return open_->failure();
    first_seen.push_back(static_cast<std::time_t>(statement.number(0)));
    if (auto done = open_->finish(statement); !done) return Failure{done.error()};
    statement.reset();
  }
  auto forget = open_->prepare("DELETE FROM topics WHERE last_seen < ?1");
  if (!forget) return Failure{forget.error()};
  forget.value().bind(1, static_cast<std::int64_t>(now - kForgetTopicsAfter));
  if (auto done = open_->finish(forget.value()); !done) return Failure{done.error()};
  if (auto committed = open_->commit(transaction.value()); !committed) {
    return Failure{committed.error()};
  }
  return first_seen;
}

Result<bool> CallerState::each_caller(
    const std::function<void(std::string_view name, std::string_view last_login)>& take) {
  auto query = open_->prepare("SELECT name, last_login FROM callers ORDER BY name");
  if (!query) return Failure{query.error()};
  int code;
  while ((code = query.value().step()) == SQLITE_ROW) {
    take(query.value().text(0), query.value().text(1));
  }
  if (code != SQLITE_DONE) return open_->failure();
  return true;
}

Result<bool> CallerState::forget(std::string_view name) {
  auto remove = open_->prepare("DELETE FROM callers WHERE name = ?1");
  if (!remove) return Failure{remove.error()};
  remove.value().bind(1, name);
  if (auto done = open_->finish(remove.value()); !done) return done;
  return sqlite3_changes(open_->db()) > 0;
}

}  // namespace kx::state
