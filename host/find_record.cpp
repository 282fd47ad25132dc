/*
 * Turns a file's name and stat data into the fixed-size record of a DOS directory search. The
 * record is zeroed first, then attribute, packed time and date, size and name go in at their own
 * offsets, with numbers low byte first.
 */
#include "host/find_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/dos_time.h"
#include "plugin/pex.h"

namespace kx::host {

namespace {

constexpr unsigned char kReadOnly = 0x01;
constexpr unsigned char kArchive = 0x20;

void put_word(unsigned char* at, std::uint16_t value) {
  at[0] = static_cast<unsigned char>(value & 0xFF);
  at[1] = static_cast<unsigned char>(value >> 8);
}

}  // namespace

void fill_find_record(std::string_view name, const struct stat& info, unsigned char* record) {
  std::memset(record, 0, PEX_FIND_RECORD_SIZE);
  // DOS marks an ordinary file for backup; one nobody may write is read-only.
  record[PEX_FIND_ATTRIBUTE] = kArchive;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) record[PEX_FIND_ATTRIBUTE] |= kReadOnly;
  const DosStamp stamp = pack_dos_stamp(info.st_mtime);
  put_word(record + PEX_FIND_TIME, stamp.time);
  put_word(record + PEX_FIND_DATE, stamp.date);
  // A size beyond 32 bits is held at the largest value: 5,000,000,000 is stored as 0xFFFFFFFF
  // instead of wrapping.
  const auto size = static_cast<std::uint32_t>(
      std::min<std::uintmax_t>(static_cast<std::uintmax_t>(info.st_size), UINT32_MAX));
  put_word(record + PEX_FIND_SIZE, static_cast<std::uint16_t>(size & 0xFFFF));
  put_word(record + PEX_FIND_SIZE + 2, static_cast<std::uint16_t>(size >> 16));
  // The last byte of the name field stays zero from the memset, so a cut name still ends.
  const std::size_t length = std::min<std::size_t>(name.size(), PEX_FIND_NAME_SIZE - 1);
  std::memcpy(record + PEX_FIND_NAME, name.data(), length);
}

}  // namespace kx::host
