// The login record on disk, shared by every node of the BBS: readers see
// either the old or the new copy whole, and writers take turns.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "common/result.h"
#include "door/login_record.h"

namespace kx::door {

// The record at path; a missing file is an empty record.
Result<LoginRecord> load_login_record(const std::string& path);

// Sets name's entry: under a lock on path + ".lock" it reads the newest
// copy and puts it in place whole with the entry, so no other node's entry
// is ever lost. Damaged lines are left out of the new copy; returns how
// many. Waits at most lock_wait for the lock.
Result<std::size_t> store_login(const std::string& path, std::string_view name,
                                const pex::HostStamp& when,
                                std::chrono::milliseconds lock_wait = std::chrono::seconds(5));

}  // namespace kx::door
