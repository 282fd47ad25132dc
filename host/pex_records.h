// The records that the host lends a module: its configuration and the
// current caller, laid out at the offsets of the plug-in interface.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "plugin/pex.h"

namespace kx::host {

// Longest folder text the configuration record holds (trailing '/'
// included), and longest user name; each field keeps a NUL after it.
inline constexpr std::size_t kMaxFolderLength = PEX_CONFIG_DIR_SIZE - 1;
inline constexpr std::size_t kMaxUserNameLength = PEX_USER_NAME_SIZE - 1;

// A moment as the user record keeps it: day, month, year from 1900; hour,
// minute, second. All zero is "never".
struct LoginStamp {
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  std::uint8_t year = 0;
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
};

struct CallerProfile {
  std::string name;  // CP437
  std::uint32_t call_count = 0;
  LoginStamp last_login;
};

using ConfigRecord = std::array<unsigned char, PEX_CONFIG_SIZE>;
using UserRecord = std::array<unsigned char, PEX_USER_SIZE>;

// Texts longer than their field are cut so that the NUL always fits.
ConfigRecord make_config_record(std::string_view textfile_dir, std::string_view system_dir);
UserRecord make_user_record(const CallerProfile& caller);

}  // namespace kx::host
