// A small text file that every node of the BBS reads and updates (the login
// record, the topic ledger): readers see either the old or the new copy
// whole, and writers take turns, so that no node's update is ever lost.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kx {

// The file's text; a missing file is an empty one. what names the file in
// messages ("the login record").
Result<std::string> read_shared_file(const std::string& path, std::string_view what);

// Under a lock on path + ".lock" reads the newest text and puts what update
// makes of it in place whole (a new hidden file beside it, flushed to disk
// and renamed over it). Waits at most lock_wait for the lock. The file
// stays as it was when anything fails.
Result<bool> update_shared_file(const std::string& path, std::string_view what,
                                std::chrono::milliseconds lock_wait,
                                const std::function<std::string(std::string_view)>& update);

}  // namespace kx
