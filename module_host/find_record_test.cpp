/*
 * Fills find records from made-up stat results, without touching a disk, and reads the fields back
 * through the record view. Each buffer starts out full of 0xEE and has one byte to spare, which
 * shows both bytes left unwritten and bytes written too far.
 */
#include "module_host/find_record.h"

#include <gtest/gtest.h>

#include <array>
#include <span>

#include "pex/records.h"
#include "testing/files.h"

namespace kx::host {
namespace {

using kx::testing::ScopedTimeZone;
using kx::testing::utc_time;

struct Filled {
  // One byte more than the record, to see that nothing is written beyond.
  std::array<unsigned char, PEX_FIND_RECORD_SIZE + 1> bytes;
  // Covers the record alone; the spare byte is reached only through bytes.
  pex::RecordView<PEX_FIND_RECORD_SIZE> record() const {
    return pex::RecordView<PEX_FIND_RECORD_SIZE>(bytes.data(), PEX_FIND_RECORD_SIZE);
  }
};

// The default mode is a regular file that its owner may write, so it gets the archive bit alone.
Filled fill(std::string_view name, off_t size, std::time_t written, mode_t mode = 0100644) {
  struct stat info = {};
  info.st_mode = mode;
  info.st_size = size;
  info.st_mtime = written;
  Filled filled;
  // Not zero, so that the checks for zero bytes pass only if the function cleared them itself.
  filled.bytes.fill(0xEE);
  fill_find_record(name, info, filled.bytes.data());
  return filled;
}

// The reserved bytes in front of the attribute.
int reserved_bytes_set(const Filled& filled) {
  int set = 0;
  for (std::size_t i = 0; i < pex::field::kFindAttribute.offset; ++i) set += filled.bytes[i] != 0;
  return set;
}

TEST(FillFindRecord, PutsEachField) {
  // Fixes the zone, so that the expected stamps do not depend on the machine's.
  ScopedTimeZone zone("UTC");
  const Filled filled = fill("News.Asc", 0x12345, utc_time(1994, 11, 22, 18, 30, 44));
  const auto record = filled.record();
  EXPECT_EQ(pex::get(record, pex::field::kFindAttribute), 0x20u);
  // 18:30:44 packs as 18<<11 | 30<<5 | 44/2, since DOS counts seconds in twos.
  EXPECT_EQ(pex::get(record, pex::field::kFindTime), 0x93D6u);
  // 22 November 1994 packs as (1994-1980)<<9 | 11<<5 | 22.
  EXPECT_EQ(pex::get(record, pex::field::kFindDate), 0x1D76u);
  EXPECT_EQ(pex::get(record, pex::field::kFindSize), 0x12345u);
  EXPECT_EQ(pex::get(record, pex::field::kFindName), "News.Asc");
  EXPECT_EQ(reserved_bytes_set(filled), 0);
  // The name's field is NUL behind the name.
  const std::size_t name_end = pex::field::kFindName.offset + 8;
  for (std::size_t i = name_end; i < PEX_FIND_RECORD_SIZE; ++i) EXPECT_EQ(filled.bytes[i], 0) << i;
  EXPECT_EQ(filled.bytes[PEX_FIND_RECORD_SIZE], 0xEE);
}

TEST(FillFindRecord, KeepsLongNamesAndSizesWithinTheirFields) {
  ScopedTimeZone zone("UTC");
  // The size does not fit in 32 bits and the name is longer than its field. The time 0 lies before
  // 1980, where DOS dates begin, and its stamp is not checked here.
  const Filled filled = fill("a-rather-long-name.text", off_t{5'000'000'000}, 0, 0100444);
  const auto record = filled.record();
  EXPECT_EQ(pex::get(record, pex::field::kFindName), "a-rather-lon");
  // The name's field ends the record, so this is the zero behind the twelve bytes that were kept.
  EXPECT_EQ(filled.bytes[PEX_FIND_RECORD_SIZE - 1], 0);
  EXPECT_EQ(pex::get(record, pex::field::kFindSize), 0xFFFFFFFFu);
  // Nobody may write it: read-only as well.
  EXPECT_EQ(pex::get(record, pex::field::kFindAttribute), 0x21u);
  EXPECT_EQ(filled.bytes[PEX_FIND_RECORD_SIZE], 0xEE);
}

}  // namespace
}  // namespace kx::host
