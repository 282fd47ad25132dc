// What pex-host keeps of its callers from one call to the next, shared by
// every node of the BBS: when each caller last passed through, and the
// topic ledger (when each topic of the bulletins first appeared). One
// SQLite database in WAL mode, so that readers never wait and writers take
// turns in short transactions; a write that has to wait for another node
// gives up at once when the caller hangs up.
//
// Tables, for the sysop's sqlite3 shell:
//   callers(name, last_login): the name in UTF-8, its letter case ignored
//     (ASCII letters, as BBSes write names differently); the last login in
//     local time, "YYYY-MM-DD HH:MM:SS".
//   topics(digest, first_seen, last_seen): a digest of a topic's bytes
//     (never its text) and two Unix times.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "pex/dos_stamp.h"

namespace kx::state {

struct StateFiles {
  std::string database;
  // The login record and the topic ledger of earlier versions, taken into
  // the database whenever they are found and then renamed (kImportedSuffix);
  // empty: none.
  std::string old_logins;
  std::string old_topics;
};

inline constexpr std::string_view kImportedSuffix = ".imported";

// How long one step waits for another node's write.
struct Patience {
  std::chrono::milliseconds limit = std::chrono::seconds(5);
  // Readable once the caller has hung up: a wait then ends at once. -1: none.
  int hangup_fd = -1;
};

// Topics that have not been in a shown bulletin for this long are dropped.
inline constexpr std::time_t kForgetTopicsAfter = 90 * 24 * 60 * 60;

class CallerState {
 public:
  // Opens the database, creating it where there is none, and takes in the
  // files of earlier versions. Lines for the sysop's log (what was taken
  // in, damaged lines skipped) are added to notes. Fails, never touching
  // the file, when it is no database of pex-host's: a folder, a FIFO, a
  // text file, a damaged or read-only database, another program's.
  static Result<CallerState> open(const StateFiles& files, const Patience& patience,
                                  std::vector<std::string>& notes);
  // The same for the sysop's commands, which create nothing: no state when
  // neither the database nor a file of earlier versions exists.
  static Result<std::optional<CallerState>> open_existing(const StateFiles& files,
                                                          const Patience& patience,
                                                          std::vector<std::string>& notes);

  CallerState(CallerState&&) noexcept;
  CallerState& operator=(CallerState&&) noexcept;
  ~CallerState();

  const std::string& path() const;

  // Names here are CP437, as the drop files give them. Nothing: the caller
  // has no entry (or one the sysop garbled).
  Result<std::optional<pex::HostStamp>> last_login(std::string_view name);
  // Sets the caller's last login, only ever forward: true when it moved,
  // false when the entry already held this moment or a later one.
  Result<bool> store_login(std::string_view name, const pex::HostStamp& when);

  // Notes the topics (their digests) of a bulletin last written at
  // file_time and shown at now; gives each one's first appearance, in their
  // order. Topics gone for kForgetTopicsAfter are forgotten.
  Result<std::vector<std::time_t>> note_topics(std::span<const std::uint64_t> digests,
                                               std::time_t file_time, std::time_t now);

  // For the sysop, names in UTF-8 as stored. Each entry in the order of
  // the names, its last login as stored.
  Result<bool> each_caller(
      const std::function<void(std::string_view name, std::string_view last_login)>& take);
  // Removes the entry of name: false when there was none.
  Result<bool> forget(std::string_view name);

 private:
  struct Open;
  explicit CallerState(std::unique_ptr<Open> open);
  std::unique_ptr<Open> open_;
};

}  // namespace kx::state
