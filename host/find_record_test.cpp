/*
 * Checks the bytes of a find record, once for a file that fits its fields and once for one whose
 * name and size do not. Both tests go through fill, which builds the stat data and hands over a
 * buffer one byte too long.
 */
#include "host/find_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "host/test_support.h"
#include "plugin/pex.h"

namespace kx::host {
namespace {

using testing::ScopedTimeZone;
using testing::utc_time;

struct Filled {
  // One byte more than the record, to see that nothing is written beyond.
  std::array<unsigned char, PEX_FIND_RECORD_SIZE + 1> bytes;
};

Filled fill(std::string_view name, off_t size, std::time_t written, mode_t mode = 0100644) {
  struct stat info = {};
  info.st_mode = mode;
  info.st_size = size;
  info.st_mtime = written;
  Filled filled;
  // With every byte preset to 0xEE, a zero found later must have been written by the call, and an
  // 0xEE at the end shows that it stopped in time.
  filled.bytes.fill(0xEE);
  fill_find_record(name, info, filled.bytes.data());
  return filled;
}

unsigned word(const Filled& filled, int at) {
  return filled.bytes[at] | (filled.bytes[at + 1] << 8);
}

TEST(FillFindRecord, PutsEachFieldAtItsOffset) {
  ScopedTimeZone zone("UTC");
  const Filled filled = fill("News.Asc", 0x12345, utc_time(1994, 11, 22, 18, 30, 44));
  EXPECT_EQ(filled.bytes[PEX_FIND_ATTRIBUTE], 0x20);
  // 18:30:44 packs as 18 << 11 | 30 << 5 | 44 / 2, which is 0x93D6.
  EXPECT_EQ(word(filled, PEX_FIND_TIME), 0x93D6u);
  // The year counts from 1980: 14 << 9 | 11 << 5 | 22 is 0x1D76.
  EXPECT_EQ(word(filled, PEX_FIND_DATE), 0x1D76u);
  EXPECT_EQ(word(filled, PEX_FIND_SIZE), 0x2345u);
  EXPECT_EQ(word(filled, PEX_FIND_SIZE + 2), 0x0001u);
  EXPECT_STREQ(reinterpret_cast<const char*>(filled.bytes.data() + PEX_FIND_NAME), "News.Asc");
  for (int i = 0; i < PEX_FIND_ATTRIBUTE; ++i) EXPECT_EQ(filled.bytes[i], 0) << i;
  for (int i = PEX_FIND_NAME + 8; i < PEX_FIND_RECORD_SIZE; ++i) EXPECT_EQ(filled.bytes[i], 0) << i;
  EXPECT_EQ(filled.bytes[PEX_FIND_RECORD_SIZE], 0xEE);
}

TEST(FillFindRecord, KeepsLongNamesAndSizesWithinTheirFields) {
  ScopedTimeZone zone("UTC");
  const Filled filled = fill("a-rather-long-name.text", off_t{5'000'000'000}, 0, 0100444);
  // Twelve characters and the closing zero fill 13 bytes.
  EXPECT_EQ(std::memcmp(filled.bytes.data() + PEX_FIND_NAME, "a-rather-lon\0", 13), 0);
  EXPECT_EQ(word(filled, PEX_FIND_SIZE), 0xFFFFu);
  EXPECT_EQ(word(filled, PEX_FIND_SIZE + 2), 0xFFFFu);
  // Nobody may write it: read-only as well.
  EXPECT_EQ(filled.bytes[PEX_FIND_ATTRIBUTE], 0x21);
  EXPECT_EQ(filled.bytes[PEX_FIND_RECORD_SIZE], 0xEE);
}

}  // namespace
}  // namespace kx::host
