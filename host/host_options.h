// pex-host's command line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/module_records.h"
#include "host/result.h"

namespace kx::host {

inline constexpr std::string_view kDefaultUserName = "Max Mustermann";
inline constexpr std::string_view kDefaultLogName = "pex-host.log";

struct HostOptions {
  // Folders end in '/'; "./" is the current folder.
  std::string textfile_dir = "./";
  std::string system_dir = "./";
  // As typed, in the character set of the locale.
  std::string user_name = std::string(kDefaultUserName);
  std::uint32_t call_count = 1;
  // All zero: the caller has never logged in.
  pex::HostStamp last_login;
  // Empty: kDefaultLogName in the system folder.
  std::string log_path;
  bool ascii = false;
  // Empty: no picture of the caller's last screen.
  std::string snapshot_path;
  bool show_help = false;
  bool show_version = false;
  std::string module;
  std::vector<std::string> module_arguments;

  std::string effective_log_path() const {
    return log_path.empty() ? system_dir + std::string(kDefaultLogName) : log_path;
  }
};

// Parses the words after the program name. Options come before MODULE;
// every word after MODULE belongs to the module. "--" ends the options.
Result<HostOptions> parse_host_options(std::span<const char* const> words);

// "YYYY-MM-DD HH:MM:SS", a real calendar moment in the years 1900 to 2155.
Result<pex::HostStamp> parse_login_stamp(std::string_view text);

std::string usage_text();

}  // namespace kx::host
