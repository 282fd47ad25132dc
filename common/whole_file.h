// A small file replaced whole or not at all, so that a reader never sees
// half of it and a failure leaves the old one.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace kx {

// The permissions of a new file: 0666 less the umask.
mode_t new_file_mode();

// Writes bytes to a new hidden file beside path, flushes it to disk and
// renames it over path. The new file has new_file_mode(). Returns 0, or the
// error number of the step that failed, and then leaves nothing behind.
int replace_whole_file(const std::string& path, std::string_view bytes);

}  // namespace kx
