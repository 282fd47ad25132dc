// The text files in which earlier versions of pex-host kept the callers'
// state, read once to take them into the database:
// - the login record: one "YYYY-MM-DD HH:MM:SS name" line per caller, local
//   time, the name in CP437 as the drop file gave it;
// - the topic ledger: one "DIGEST FIRST LAST" line per topic, 16 hex digits,
//   then the Unix times of its first appearance and its last sighting.
// Lines end in LF (a CR before it is dropped); empty lines are no entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "pex/dos_stamp.h"

namespace kx::state {

struct OldLogin {
  std::string_view name;
  pex::HostStamp last;
};
// Nothing for a damaged line.
std::optional<OldLogin> parse_old_login(std::string_view line);

struct OldTopic {
  std::uint64_t digest = 0;
  std::time_t first_seen = 0;
  std::time_t last_seen = 0;
};
// Nothing for a damaged line.
std::optional<OldTopic> parse_old_topic(std::string_view line);

// True when name can stand in the login record: not empty, no control
// bytes, no blank at either end.
bool is_recordable_name(std::string_view name);

// Hands each non-empty line of the file at path, without its line end, to
// take with its number (from 1). A missing file has no lines. Fails on what
// is no regular file or cannot be read; what names the file in messages.
Result<bool> read_old_lines(const std::string& path, std::string_view what,
                            const std::function<void(std::size_t, std::string_view)>& take);

}  // namespace kx::state
