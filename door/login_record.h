// pex-host's own record of when each caller last passed through, since the
// drop files either lack the last call or already hold the current one.
// One line per caller: "YYYY-MM-DD HH:MM:SS name", local time, the name in
// CP437 as the drop file gives it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pex/dos_stamp.h"

namespace kx::door {

struct LoginEntry {
  std::string name;
  pex::HostStamp last;
};

struct LoginRecord {
  std::vector<LoginEntry> entries;
  // Numbers of the lines that could not be read; they cost no other entry.
  std::vector<std::size_t> damaged_lines;
};

// Names are compared ignoring ASCII letter case (BBSes differ in how they
// write them); of two lines for one caller the later counts.
LoginRecord parse_login_record(std::string_view text);
// The entries, one line each, in the order they came.
std::string render_login_record(const LoginRecord& record);

std::optional<pex::HostStamp> find_login(const LoginRecord& record, std::string_view name);
void set_login(LoginRecord& record, std::string_view name, const pex::HostStamp& when);

// True when name can stand in the record: not empty, no control bytes, no
// blank at either end.
bool is_recordable_name(std::string_view name);

}  // namespace kx::door
