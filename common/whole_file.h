// A small file replaced whole or not at all, so that a reader never sees
// half of it and a failure leaves the old one.
#pragma once

#include <string>
#include <string_view>

namespace kx {

// Writes bytes to a new hidden file beside path, flushes it to disk and
// renames it over path. The new file has the usual permissions (0666 less
// the umask). Returns 0, or the error number of the step that failed, and
// then leaves nothing behind.
int replace_whole_file(const std::string& path, std::string_view bytes);

}  // namespace kx
