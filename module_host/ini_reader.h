// Values from plain INI files: "key = value" lines, ';' and '#' comments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kx::host {

// The value of key in the INI file at path. Only keys outside any section
// count; key names match whatever their letter case; the first line with
// the key wins. The file's own name is looked up ignoring letter case, as
// find_first does. Nothing when the file or the key is missing.
std::optional<std::string> read_ini_key(std::string_view path, std::string_view key);

// The same rules for the text of an INI file, read as the file would be.
std::optional<std::string> find_ini_value(std::string_view text, std::string_view key);

// Copies value into destination, which holds limit + 1 bytes: at most limit
// characters, then a NUL. A negative limit or a null destination writes
// nothing.
void copy_bounded(std::string_view value, char* destination, int limit);

}  // namespace kx::host
