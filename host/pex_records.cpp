/*
 * Builds the records from zeroed arrays, writing each value at its interface offset. Text goes
 * through one bounded copy, and numbers are stored byte by byte, so neither struct padding nor the
 * machine's byte order shapes the layout.
 */
#include "host/pex_records.h"

#include <algorithm>

namespace kx::host {

namespace {

void put_text(unsigned char* field, std::size_t field_size, std::string_view text) {
  // One byte is held back for the NUL, so field_size must be at least 1: for 0 the subtraction
  // would wrap.
  const std::size_t length = std::min(text.size(), field_size - 1);
  std::copy_n(text.data(), length, field);
  field[length] = 0;
}

}  // namespace

ConfigRecord make_config_record(std::string_view textfile_dir, std::string_view system_dir) {
  ConfigRecord record = {};
  put_text(record.data() + PEX_CONFIG_TEXTFILE_DIR, PEX_CONFIG_DIR_SIZE, textfile_dir);
  put_text(record.data() + PEX_CONFIG_SYSTEM_DIR, PEX_CONFIG_DIR_SIZE, system_dir);
  return record;
}

UserRecord make_user_record(const CallerProfile& caller) {
  UserRecord record = {};
  put_text(record.data() + PEX_USER_NAME, PEX_USER_NAME_SIZE, caller.name);
  // Low byte first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) {
    record[PEX_USER_CALL_COUNT + i] = static_cast<unsigned char>(caller.call_count >> (8 * i));
  }
  const LoginStamp& login = caller.last_login;
  unsigned char* date = record.data() + PEX_USER_LAST_LOGIN_DATE;
  date[0] = login.day;
  date[1] = login.month;
  date[2] = login.year;
  unsigned char* time = record.data() + PEX_USER_LAST_LOGIN_TIME;
  time[0] = login.hour;
  time[1] = login.minute;
  time[2] = login.second;
  return record;
}

}  // namespace kx::host
