/*
 * Checks the record readers against blocks built by hand. The config and user blocks start out
 * filled with 'X', and a test writes just the fields it reads back, so a reader that starts early
 * or runs on picks up foreign bytes and fails.
 */
#include "host_records.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kx::nd {
namespace {

class HostRecords : public ::testing::Test {
 protected:
  HostRecords() {
    config.fill('X');
    user.fill('X');
  }
  std::array<unsigned char, PEX_CONFIG_SIZE> config{};
  std::array<unsigned char, PEX_USER_SIZE> user{};

  void put(std::span<unsigned char> record, std::size_t offset, std::string_view text) {
    std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
  }
};

TEST_F(HostRecords, TextsEndAtTheirNul) {
  // The length is explicit because a string_view made from the literal alone would stop before the
  // NUL: 10 path characters and the NUL make 11.
  put(config, PEX_CONFIG_TEXTFILE_DIR, std::string_view("C:\\PB\\TXT\\\0", 11));
  put(config, PEX_CONFIG_SYSTEM_DIR, std::string_view("C:\\PB\\\0", 7));
  put(user, PEX_USER_NAME, std::string_view("Erika Mustermann\0", 17));
  EXPECT_EQ(textfile_dir(ConfigRecord(config)), "C:\\PB\\TXT\\");
  EXPECT_EQ(system_dir(ConfigRecord(config)), "C:\\PB\\");
  EXPECT_EQ(user_name(UserRecord(user)), "Erika Mustermann");
}

TEST_F(HostRecords, TextsWithoutNulEndWithTheirField) {
  // The bytes around each field are 'X'; none of them may be read.
  const std::string dir_a(80, 'a');
  // A different letter from dir_a, so that swapped directory offsets show.
  const std::string dir_b(80, 'b');
  const std::string name(36, 'n');
  put(config, PEX_CONFIG_TEXTFILE_DIR, dir_a);
  put(config, PEX_CONFIG_SYSTEM_DIR, dir_b);
  put(user, PEX_USER_NAME, name);
  EXPECT_EQ(textfile_dir(ConfigRecord(config)), dir_a);
  EXPECT_EQ(system_dir(ConfigRecord(config)), dir_b);
  EXPECT_EQ(user_name(UserRecord(user)), name);
}

TEST_F(HostRecords, NumbersAndStamps) {
  // None of these bytes is zero, so the implicit string_view covers the whole field.
  put(user, PEX_USER_CALL_COUNT, "\x04\x03\x02\x81");
  put(user, PEX_USER_LAST_LOGIN_DATE, "\x16\x0B\x5E");
  put(user, PEX_USER_LAST_LOGIN_TIME, "\x12\x1E\xC8");
  EXPECT_EQ(call_count(UserRecord(user)), 0x81020304u);
  EXPECT_EQ(last_login_date(UserRecord(user)), (HostDate{22, 11, 94}));
  // 200 is no real second; it shows that bytes pass through unchecked and unsigned.
  EXPECT_EQ(last_login_time(UserRecord(user)), (HostTime{18, 30, 200}));

  FindRecord record{};
  record.fill(0xEE);
  record[PEX_FIND_TIME] = 0xD6;
  record[PEX_FIND_TIME + 1] = 0x93;
  record[PEX_FIND_DATE] = 0x76;
  record[PEX_FIND_DATE + 1] = 0x1D;
  EXPECT_EQ(find_time_word(record), 0x93D6);
  EXPECT_EQ(find_date_word(record), 0x1D76);
}

}  // namespace
}  // namespace kx::nd
