/*
 * Checks the field table and the get and put templates that use it. One test pins offsets and
 * widths to literal numbers; the others write through put into records filled with a marker byte,
 * then look at the values read back, at raw bytes and at the bytes next to a field.
 */
#include "pex/records.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kx::pex {
namespace {

// Every field where a host written in any language expects it.
TEST(RecordFields, SitAtTheirOffsets) {
  struct Case {
    const char* what;
    std::size_t offset, width, expected_offset, expected_width;
  };
  const Case cases[] = {
      {"textfile_dir", field::kTextfileDir.offset, field::kTextfileDir.width, 0x75, 80},
      {"system_dir", field::kSystemDir.offset, field::kSystemDir.width, 0x507, 80},
      {"user_name", field::kUserName.offset, field::kUserName.width, 4, 36},
      {"call_count", field::kCallCount.offset, field::kCallCount.width, 568, 4},
      {"last_login_date", field::kLastLoginDate.offset, field::kLastLoginDate.width, 592, 3},
      {"last_login_time", field::kLastLoginTime.offset, field::kLastLoginTime.width, 595, 3},
      {"find attribute", field::kFindAttribute.offset, field::kFindAttribute.width, 21, 1},
      {"find time", field::kFindTime.offset, field::kFindTime.width, 22, 2},
      {"find date", field::kFindDate.offset, field::kFindDate.width, 24, 2},
      {"find size", field::kFindSize.offset, field::kFindSize.width, 26, 4},
      {"find name", field::kFindName.offset, field::kFindName.width, 30, 13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.offset, c.expected_offset) << c.what;
    EXPECT_EQ(c.width, c.expected_width) << c.what;
  }
  // The configuration record ends exactly with system_dir, so its size is that field's offset plus
  // its width.
  EXPECT_EQ(ConfigRecord{}.size(), 0x507u + 80);
  EXPECT_EQ(UserRecord{}.size(), 598u);
  EXPECT_EQ(FindRecord{}.size(), 43u);
}

// Filling with 'X' instead of zero exposes stray writes, and no NUL is there by chance to end a
// text that put left unterminated.
class Records : public ::testing::Test {
 protected:
  Records() {
    config.fill('X');
    user.fill('X');
  }
  ConfigRecord config{};
  UserRecord user{};
};

TEST_F(Records, TextsEndAtTheirNul) {
  // The record size is deduced from the field alone, and the array then converts to a span of that
  // size; a field of another record would not compile.
  put(config, field::kTextfileDir, "C:\\PB\\TXT\\");
  put(config, field::kSystemDir, "C:\\PB\\");
  put(user, field::kUserName, "Erika Mustermann");
  EXPECT_EQ(get(config, field::kTextfileDir), "C:\\PB\\TXT\\");
  EXPECT_EQ(get(config, field::kSystemDir), "C:\\PB\\");
  EXPECT_EQ(get(user, field::kUserName), "Erika Mustermann");
  // The name has 16 characters, so its NUL lands at index 16. Index 17 still holds 'X', because
  // put does not clear the rest of the field.
  EXPECT_EQ(user[field::kUserName.offset + 16], 0);
  EXPECT_EQ(user[field::kUserName.offset + 17], 'X');
}

TEST_F(Records, TextsWithoutNulEndWithTheirField) {
  // The bytes around each field are 'X'; none of them may be read or
  // written.
  const std::string dir_a(90, 'a');
  // One text is longer than its field, the other two fill theirs exactly; in all three cases no
  // NUL is stored.
  const std::string dir_b(80, 'b');
  const std::string name(36, 'n');
  put(config, field::kTextfileDir, dir_a);
  put(config, field::kSystemDir, dir_b);
  put(user, field::kUserName, name);
  EXPECT_EQ(get(config, field::kTextfileDir), dir_a.substr(0, 80));
  EXPECT_EQ(get(config, field::kSystemDir), dir_b);
  EXPECT_EQ(get(user, field::kUserName), name);
  // No such check for system_dir: its last byte is also the last of the record.
  EXPECT_EQ(config[field::kTextfileDir.offset + 80], 'X');
  EXPECT_EQ(user[field::kUserName.offset + 36], 'X');
  EXPECT_EQ(terminated_capacity(field::kUserName), 35u);
}

TEST_F(Records, NumbersAndStampsRoundTrip) {
  // The top bit is set, so a read that treated the bytes as signed would show.
  put(user, field::kCallCount, 0x81020304u);
  put(user, field::kLastLoginDate, HostDate{22, 11, 94});
  // Second 200 is no real time; stamps are copied byte by byte without a range check.
  put(user, field::kLastLoginTime, HostTime{18, 30, 200});
  // The fifth value is the byte just behind the four-byte field, which must stay untouched.
  const unsigned char expected[] = {0x04, 0x03, 0x02, 0x81, 'X'};
  for (std::size_t i = 0; i < sizeof expected; ++i) {
    EXPECT_EQ(user[field::kCallCount.offset + i], expected[i]) << i;
  }
  EXPECT_EQ(get(user, field::kCallCount), 0x81020304u);
  EXPECT_EQ(get(user, field::kLastLoginDate), (HostDate{22, 11, 94}));
  EXPECT_EQ(get(user, field::kLastLoginTime), (HostTime{18, 30, 200}));

  FindRecord record{};
  // A fill other than zero lets the attribute, never written here, prove that the put into the
  // time field right behind it left it alone.
  record.fill(0xEE);
  put(record, field::kFindTime, 0x93D6);
  put(record, field::kFindDate, 0x1D76);
  put(record, field::kFindSize, 0x12345678);
  // Low byte first: 0x93D6 is stored as D6 93.
  EXPECT_EQ(record[field::kFindTime.offset], 0xD6);
  EXPECT_EQ(record[field::kFindTime.offset + 1], 0x93);
  EXPECT_EQ(get(record, field::kFindTime), 0x93D6u);
  EXPECT_EQ(get(record, field::kFindDate), 0x1D76u);
  EXPECT_EQ(get(record, field::kFindSize), 0x12345678u);
  EXPECT_EQ(get(record, field::kFindAttribute), 0xEEu);
}

TEST_F(Records, ViewsReadTheOwnersBytes) {
  put(user, field::kCallCount, 9);
  // A view is a span and copies nothing, so the second put shows through the view made before it.
  const UserView view(user);
  EXPECT_EQ(get(view, field::kCallCount), 9u);
  put(user, field::kCallCount, 10);
  EXPECT_EQ(get(view, field::kCallCount), 10u);
}

}  // namespace
}  // namespace kx::pex
