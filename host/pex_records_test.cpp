/*
 * Builds each record from sample values, reads the fields back at their interface offsets, and
 * counts the non-zero bytes of the whole array to show that nothing else was set. Both tests then
 * build again with text longer than its field, to see it cut with room for the NUL.
 */
#include "host/pex_records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kx::host {
namespace {

TEST(MakeConfigRecord, PutsTheFoldersAtTheirOffsets) {
  const ConfigRecord record = make_config_record("/bbs/text/", "/bbs/sys/");
  EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + PEX_CONFIG_TEXTFILE_DIR),
               "/bbs/text/");
  EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + PEX_CONFIG_SYSTEM_DIR), "/bbs/sys/");
  int set = 0;
  for (unsigned char byte : record) set += byte != 0;
  // 10 characters of the first folder and 9 of the second; NULs and unused bytes stay zero and are
  // not counted.
  EXPECT_EQ(set, 10 + 9);

  const std::string too_long(100, 'd');
  const ConfigRecord cut = make_config_record(too_long, too_long);
  EXPECT_EQ(record.size(), std::size_t{PEX_CONFIG_SIZE});
  EXPECT_EQ(cut[PEX_CONFIG_TEXTFILE_DIR + PEX_CONFIG_DIR_SIZE - 1], 0);
  EXPECT_EQ(cut[PEX_CONFIG_SYSTEM_DIR + PEX_CONFIG_DIR_SIZE - 1], 0);
}

TEST(MakeUserRecord, PutsTheCallerAtTheOffsets) {
  CallerProfile caller;
  caller.name = "Erika Mustermann";
  caller.call_count = 0x01020304;
  caller.last_login = {22, 11, 94, 18, 30, 44};
  const UserRecord record = make_user_record(caller);
  EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + PEX_USER_NAME), "Erika Mustermann");
  const unsigned char calls[] = {0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(std::memcmp(record.data() + PEX_USER_CALL_COUNT, calls, 4), 0);
  const unsigned char date[] = {22, 11, 94};
  const unsigned char time[] = {18, 30, 44};
  EXPECT_EQ(std::memcmp(record.data() + PEX_USER_LAST_LOGIN_DATE, date, 3), 0);
  EXPECT_EQ(std::memcmp(record.data() + PEX_USER_LAST_LOGIN_TIME, time, 3), 0);
  int set = 0;
  for (unsigned char byte : record) set += byte != 0;
  // 16 name characters with the space, 4 count bytes, 3 date bytes and 3 time bytes. None of the
  // sample values contains a zero byte, which this count would miss.
  EXPECT_EQ(set, 16 + 4 + 3 + 3);

  caller.name = std::string(50, 'n');
  const UserRecord cut = make_user_record(caller);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(cut.data() + PEX_USER_NAME)),
            kMaxUserNameLength);
}

}  // namespace
}  // namespace kx::host
