#pragma once

#include <string>
#include <string_view>

#include "generator/file_system.h"

namespace kx::news {

// Files of the current directory, named as on DOS: a name matches an existing
// entry whatever the case of either (the exact spelling first). Only regular
// files can be read; links are followed for reading.
//
// A created file takes the old one's place by rename at commit: the old file,
// or whatever a link under the name leads to, is never written. Until then it
// has no name where the system can link an unnamed file in (Linux's
// O_TMPFILE), so that no way the run ends leaves any of it; elsewhere it has
// a hidden name beside the old one (".News.Asc.XXXXXX"), which a later run
// removes once no running one holds it. The new file keeps the old one's
// permission bits and, where the system allows it, its owner; it is never
// readable by more people than every source read so far (a news source only
// its owner may read gives a bulletin only its owner may read).
class DiskFileSystem final : public FileSystem {
 public:
  enum class NewFiles { UnnamedWhereAvailable, Hidden };
  explicit DiskFileSystem(NewFiles new_files = NewFiles::UnnamedWhereAvailable)
      : new_files_(new_files) {}

  Opened<InputFile> open_for_reading(std::string_view name) override;
  Opened<InputFile> open_own_file(std::string_view name) override;
  Opened<OutputFile> create(std::string_view name) override;
  bool same_file(std::string_view a, std::string_view b) override;
  std::uint64_t free_room(std::string_view name) override;

 private:
  Opened<InputFile> open_readable(std::string_view name, bool a_source);
  NewFiles new_files_;
  // The read bits of every file opened for reading, and-ed together.
  unsigned readable_by_ = 0444;
};

// The existing entry that name stands for (in the current directory, or in
// the folder that name begins with), or name itself when there is none.
std::string resolve_dos_name(std::string_view name);

// On SIGHUP, SIGINT and SIGTERM (a closed terminal, Ctrl-C, a kill) the
// unfinished new files are removed before the program ends as the signal
// says; the old files stay as they were.
void remove_unfinished_files_on_signals();

}  // namespace kx::news
