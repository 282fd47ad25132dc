// The records that the host lends a module: its configuration and the
// current caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pex/dos_stamp.h"
#include "pex/records.h"

namespace kx::host {

// Longest folder text the configuration record holds (trailing '/'
// included), and longest user name; each field keeps a NUL after it.
inline constexpr std::size_t kMaxFolderLength = pex::terminated_capacity(pex::field::kTextfileDir);
inline constexpr std::size_t kMaxUserNameLength = pex::terminated_capacity(pex::field::kUserName);

struct CallerProfile {
  std::string name;  // CP437
  std::uint32_t call_count = 0;
  // All zero: the caller has never logged in.
  pex::HostStamp last_login;
};

// Texts longer than their field are cut so that the NUL always fits.
pex::ConfigRecord make_config_record(std::string_view textfile_dir, std::string_view system_dir);
// language: the caller's language as the record names it ("en"); empty:
// the host names none.
pex::UserRecord make_user_record(const CallerProfile& caller, std::string_view language = {});

}  // namespace kx::host
