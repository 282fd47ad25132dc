#pragma once

#include <string>
#include <string_view>

#include "generator/file_system.h"

namespace kx::news {

// Files of the current directory, named as on DOS: a name matches an existing
// entry whatever the case of either (the exact spelling first). Only regular
// files can be read.
class DiskFileSystem final : public FileSystem {
 public:
  Opened<InputFile> open_for_reading(std::string_view name) override;
  Opened<OutputFile> create(std::string_view name) override;
};

// The existing entry of the current directory that name stands for, or name
// itself when there is none.
std::string resolve_dos_name(std::string_view name);

}  // namespace kx::news
