// Pictures written as whole files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kx::preview {

// Writes bytes into a new file beside path and renames it over path once it
// is complete and on the disk: path then holds the old file or the whole new
// one, never a part. A new file is readable as the user's file mask allows.
std::optional<Failure> write_whole_file(const std::string& path, std::string_view bytes);

// Whether a file could be written at path at all (its folder exists, path is
// no folder), so that a run can refuse it before it starts.
std::optional<Failure> check_writable_path(const std::string& path);

}  // namespace kx::preview
