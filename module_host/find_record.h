// The DOS find record that a host fills for a found file.
#pragma once

#include <sys/stat.h>

#include <string_view>

namespace kx::host {

// Fills record (PEX_FIND_RECORD_SIZE bytes): attribute, last-write time and
// date as DOS packs them, size (at most 0xFFFFFFFF) and the name as it is on
// disk, cut to 12 bytes and zero-terminated. The reserved bytes are zero.
void fill_find_record(std::string_view name, const struct stat& info, unsigned char* record);

}  // namespace kx::host
