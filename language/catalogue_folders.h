// Where the installed catalogues are: found from the place of the program
// or the module that looks, so that the build tree, `make install` with
// any PREFIX or DESTDIR, and the Debian package each find their own.
#pragma once

#include <string>
#include <vector>

namespace kx::language {

// For a program: the folder beside its own bin/, then the folder it was
// built to be installed with.
std::vector<std::string> program_catalogue_folders();

// For the code of a loaded module (the plug-in): the same from the
// module's own folder, wherever the host loaded it from.
std::vector<std::string> module_catalogue_folders();

}  // namespace kx::language
