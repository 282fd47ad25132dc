// The host's records as the plug-in reads them: fixed offsets into byte
// blocks that the host owns. Every text is read up to its NUL or to the end
// of its field, whichever comes first.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "pex.h"

namespace kx::nd {

using ConfigRecord = std::span<const unsigned char, PEX_CONFIG_SIZE>;
using UserRecord = std::span<const unsigned char, PEX_USER_SIZE>;
using FindRecord = std::array<unsigned char, PEX_FIND_RECORD_SIZE>;

// Year counts from 1900.
struct HostDate {
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  std::uint8_t year = 0;
  bool operator==(const HostDate&) const = default;
};

struct HostTime {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  bool operator==(const HostTime&) const = default;
};

std::string textfile_dir(ConfigRecord config);
std::string system_dir(ConfigRecord config);

std::string user_name(UserRecord user);
std::uint32_t call_count(UserRecord user);
HostDate last_login_date(UserRecord user);
HostTime last_login_time(UserRecord user);

// The packed DOS words of the found file's last write.
std::uint16_t find_time_word(const FindRecord& record);
std::uint16_t find_date_word(const FindRecord& record);

}  // namespace kx::nd
