/*
 * Lists the folders to search for catalogues, in order: those reached from the folder of the
 * running program or loaded module, then the one fixed at build time. Each public function finds
 * its own place and leaves the list to folders_from; where that place cannot be found, the fixed
 * folder alone remains.
 */
#include "language/catalogue_folders.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#ifndef KX_LOCALE_FROM_PROGRAM
#error "KX_LOCALE_FROM_PROGRAM must name the catalogues' folder from the programs' folder"
#endif

namespace kx::language {

namespace {

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::vector<std::string> folders_from(const std::string& own_folder,
                                      std::initializer_list<const char*> relative) {
  std::vector<std::string> folders;
  auto add = [&folders](std::string folder) {
    // Compared as spelled, without resolving ".." or links; a repeated folder keeps its first
    // place.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  };
  if (!own_folder.empty()) {
    for (const char* path : relative) add(own_folder + "/" + path);
  }
  add(KX_LOCALE_INSTALLED);
  return folders;
}

}  // namespace

std::vector<std::string> program_catalogue_folders() {
  // The program's place stays where it is: asked once a run.
  static const std::string own = [] {
    char path[PATH_MAX];
    // readlink writes no NUL, so the string is made from the length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? folder_of(std::string(path, static_cast<std::size_t>(length)))
                      : std::string();
  }();
  return folders_from(own, {KX_LOCALE_FROM_PROGRAM});
}

std::vector<std::string> module_catalogue_folders() {
  Dl_info info{};
  std::string own;
  // Asks the loader which file holds this very function: in a plug-in that is the module, not the
  // host's program.
  if (dladdr(reinterpret_cast<void*>(&module_catalogue_folders), &info) != 0 &&
      info.dli_fname != nullptr) {
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(info.dli_fname, nullptr),
                                                           &std::free);
    if (real) own = folder_of(real.get());
  }
  // A module that sits beside the programs (the build tree) finds them as
  // the programs do.
  return folders_from(own, {KX_LOCALE_FROM_MODULE, KX_LOCALE_FROM_PROGRAM});
}

}  // namespace kx::language
