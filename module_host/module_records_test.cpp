/*
 * Checks the records by reading fields back and by counting the bytes that are not zero. The count
 * catches what reading back cannot: stray bytes outside the checked fields, or a text that ran
 * over its end.
 */
#include "module_host/module_records.h"

#include <gtest/gtest.h>

namespace kx::host {
namespace {

// Bytes that are not zero, so that a test sees what a record holds besides
// the fields it checks.
int bytes_set(std::span<const unsigned char> record) {
  int set = 0;
  for (unsigned char byte : record) set += byte != 0;
  return set;
}

TEST(MakeConfigRecord, PutsTheFoldersIntoTheirFields) {
  const pex::ConfigRecord record = make_config_record("/bbs/text/", "/bbs/sys/");
  EXPECT_EQ(pex::get(record, pex::field::kTextfileDir), "/bbs/text/");
  EXPECT_EQ(pex::get(record, pex::field::kSystemDir), "/bbs/sys/");
  // Ten characters of the first folder and nine of the second; everything else must be zero.
  EXPECT_EQ(bytes_set(record), 10 + 9);

  const std::string too_long(100, 'd');
  const pex::ConfigRecord cut = make_config_record(too_long, too_long);
  EXPECT_EQ(pex::get(cut, pex::field::kTextfileDir), std::string(kMaxFolderLength, 'd'));
  EXPECT_EQ(pex::get(cut, pex::field::kSystemDir), std::string(kMaxFolderLength, 'd'));
  // Each cut folder fills 79 bytes, so the NUL after it is still there.
  EXPECT_EQ(bytes_set(cut), 2 * 79);
}

TEST(MakeUserRecord, PutsTheCallerIntoTheFields) {
  CallerProfile caller;
  caller.name = "Erika Mustermann";
  // No byte of this number is zero, so all four show up in the count, and a wrong byte order would
  // change the value read.
  caller.call_count = 0x01020304;
  caller.last_login = {{22, 11, 94}, {18, 30, 44}};
  const pex::UserRecord record = make_user_record(caller);
  EXPECT_EQ(pex::get(record, pex::field::kUserName), "Erika Mustermann");
  EXPECT_EQ(pex::get(record, pex::field::kCallCount), 0x01020304u);
  EXPECT_EQ(pex::get(record, pex::field::kLastLoginDate), (pex::HostDate{22, 11, 94}));
  EXPECT_EQ(pex::get(record, pex::field::kLastLoginTime), (pex::HostTime{18, 30, 44}));
  // Sixteen bytes of name, four of call count, three each of date and time; the language was not
  // given and adds none.
  EXPECT_EQ(bytes_set(record), 16 + 4 + 3 + 3);

  caller.name = std::string(50, 'n');
  const pex::UserRecord cut = make_user_record(caller);
  EXPECT_EQ(pex::get(cut, pex::field::kUserName), std::string(kMaxUserNameLength, 'n'));
}

}  // namespace
}  // namespace kx::host
