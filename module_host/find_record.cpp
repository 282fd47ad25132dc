/*
 * Fills a DOS find record from a name and the result of stat: the whole record is cleared, then
 * each field is put in its place. The caller's buffer must hold PEX_FIND_RECORD_SIZE bytes, which
 * nothing here can check.
 */
#include "module_host/find_record.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "pex/dos_stamp.h"
#include "pex/records.h"

namespace kx::host {

namespace {

constexpr unsigned char kReadOnly = 0x01;
constexpr unsigned char kArchive = 0x20;

}  // namespace

void fill_find_record(std::string_view name, const struct stat& info, unsigned char* bytes) {
  const std::span<unsigned char, PEX_FIND_RECORD_SIZE> record(bytes, PEX_FIND_RECORD_SIZE);
  std::fill(record.begin(), record.end(), 0);
  // DOS marks an ordinary file for backup; one nobody may write is read-only.
  unsigned attribute = kArchive;
  // A single write bit, whoever it is for, keeps the file from being read-only.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attribute |= kReadOnly;
  pex::put(record, pex::field::kFindAttribute, attribute);
  const pex::DosStamp stamp = pex::pack_dos_stamp(info.st_mtime);
  pex::put(record, pex::field::kFindTime, stamp.time);
  pex::put(record, pex::field::kFindDate, stamp.date);
  // Caps the size instead of letting it wrap: 5,000,000,000 bytes would otherwise read as
  // 705,032,704.
  pex::put(record, pex::field::kFindSize,
           std::min<std::uintmax_t>(static_cast<std::uintmax_t>(info.st_size), UINT32_MAX));
  pex::put(record, pex::field::kFindName,
           name.substr(0, pex::terminated_capacity(pex::field::kFindName)));
}

}  // namespace kx::host
