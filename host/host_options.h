// pex-host's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "door/door_terminal.h"
#include "door/drop_file.h"
#include "module_host/module_records.h"
#include "state/caller_state.h"

namespace kx::host {

inline constexpr std::string_view kDefaultUserName = "Max Mustermann";
inline constexpr std::uint32_t kDefaultCallCount = 1;
inline constexpr std::string_view kDefaultLogName = "pex-host.log";
// The callers' state, in the system folder or beside the login record that
// --logins names.
inline constexpr std::string_view kDatabaseName = "pex-host.db";
// What earlier versions kept instead, the topic ledger beside the record.
inline constexpr std::string_view kDefaultLoginsName = "pex-host.logins";
inline constexpr std::string_view kTopicLedgerName = "pex-host.topics";
inline constexpr int kMaxIdleMinutes = 24 * 60;
inline constexpr int kMaxPageLength = 9999;

// What the sysop typed, with the defaults of what they left out. Each mode
// settles from it what it runs with (run_settings.h).
struct HostOptions {
  // Folders end in '/'; "./" is the current folder.
  std::string textfile_dir = "./";
  std::string system_dir = "./";
  // As typed, in the character set of the locale.
  std::string user_name = std::string(kDefaultUserName);
  std::uint32_t call_count = kDefaultCallCount;
  // All zero: the caller has never logged in.
  pex::HostStamp last_login;
  // Empty: kDefaultLogName in the system folder.
  std::string log_path;
  bool ascii = false;
  // A bulletin shows only the topics new to the caller.
  bool new_topics = false;
  // Empty: no picture of the caller's last screen.
  std::string snapshot_path;
  // Converts CP437 to UTF-8 for the caller whatever the locale says.
  bool utf8 = false;
  // Rows of a page of a display file; nothing: the drop file's or the
  // terminal's, 0: no paging.
  std::optional<int> page_length;
  // The callers' language as its catalogue is named ("en"); empty: none
  // named (German, and the module chooses).
  std::string language;
  bool show_help = false;
  bool show_version = false;
  // The callers' state; empty: kDatabaseName beside the login record.
  std::string state_path;

  // The sysop's commands on the callers' state, which run no module: list
  // the callers, or remove one caller's entry.
  bool list_callers = false;
  std::optional<std::string> forget_name;

  // Door mode: the caller comes from this drop file and is on standard I/O.
  std::string door_file;
  // As --drop-type names it, else as the drop file's name tells it.
  std::optional<door::DropFileKind> drop_type;
  bool alias = false;
  // The login record of earlier versions; empty: kDefaultLoginsName in the
  // system folder.
  std::string logins_path;
  // The last login from DOOR.SYS instead of the login record.
  bool last_login_from_dropfile = false;
  int idle_minutes = door::kDefaultIdleMinutes;
  std::string module;
  std::vector<std::string> module_arguments;

  bool door() const { return !door_file.empty(); }
  bool state_command() const { return list_callers || forget_name.has_value(); }
  std::string effective_log_path() const {
    return log_path.empty() ? system_dir + std::string(kDefaultLogName) : log_path;
  }
  std::string effective_logins_path() const {
    return logins_path.empty() ? system_dir + std::string(kDefaultLoginsName) : logins_path;
  }
  // The callers' state, which takes in the login record of earlier versions
  // and the topic ledger beside it.
  state::StateFiles state_files() const {
    const std::string logins = effective_logins_path();
    const std::string beside = logins.substr(0, logins.rfind('/') + 1);
    return {state_path.empty() ? beside + std::string(kDatabaseName) : state_path, logins,
            beside + std::string(kTopicLedgerName)};
  }
};

// Parses the words after the program name. Options come before MODULE;
// every word after MODULE belongs to the module. "--" ends the options.
Result<HostOptions> parse_host_options(std::span<const char* const> words);

// The log that a door run's words name, when the words ask for door mode at
// all: where a door that cannot even read its options tells the sysop. The
// words are read as parse_host_options reads them, passing over what it
// would refuse.
std::optional<std::string> door_log_path(std::span<const char* const> words);

// "YYYY-MM-DD HH:MM:SS", a real calendar moment in the years 1900 to 2155.
Result<pex::HostStamp> parse_login_stamp(std::string_view text);

std::string usage_text();

}  // namespace kx::host
