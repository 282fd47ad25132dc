/*
 * Decodes the host's byte blocks into texts, counts and stamps at the fixed PEX_ offsets. Texts go
 * through one bounded reader and come back as copies. Numbers are assembled byte by byte, low byte
 * first, so neither alignment nor the machine's own byte order matters.
 */
#include "host_records.h"

#include <algorithm>
#include <cstddef>

namespace kx::nd {
namespace {

std::string field_text(std::span<const unsigned char> record, std::size_t offset,
                       std::size_t size) {
  // subspan does not have to check its range, so offset + size must lie inside the record.
  const auto field = record.subspan(offset, size);
  const auto end = std::find(field.begin(), field.end(), 0);
  return std::string(field.begin(), end);
}

std::uint16_t word_at(std::span<const unsigned char> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

}  // namespace

std::string textfile_dir(ConfigRecord config) {
  return field_text(config, PEX_CONFIG_TEXTFILE_DIR, PEX_CONFIG_DIR_SIZE);
}

std::string system_dir(ConfigRecord config) {
  return field_text(config, PEX_CONFIG_SYSTEM_DIR, PEX_CONFIG_DIR_SIZE);
}

std::string user_name(UserRecord user) {
  return field_text(user, PEX_USER_NAME, PEX_USER_NAME_SIZE);
}

std::uint32_t call_count(UserRecord user) {
  const auto* b = user.data() + PEX_USER_CALL_COUNT;
  // Widening to 32 bits first keeps a top byte of 0x80 or more out of an int's sign bit.
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}

HostDate last_login_date(UserRecord user) {
  const auto* b = user.data() + PEX_USER_LAST_LOGIN_DATE;
  return {b[0], b[1], b[2]};
}

HostTime last_login_time(UserRecord user) {
  const auto* b = user.data() + PEX_USER_LAST_LOGIN_TIME;
  return {b[0], b[1], b[2]};
}

std::uint16_t find_time_word(const FindRecord& record) { return word_at(record, PEX_FIND_TIME); }

std::uint16_t find_date_word(const FindRecord& record) { return word_at(record, PEX_FIND_DATE); }

}  // namespace kx::nd
