/*
 * Opens a module's regular file with dlopen and looks up its entry, turning each failed step into
 * a Failure text.
 */
#include "host/module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <cstring>

namespace kx::host {

void LoadedModule::Unloader::operator()(void* handle) const { dlclose(handle); }

Result<LoadedModule> LoadedModule::load(const std::string& path) {
  // "mod.so" becomes "./mod.so", since dlopen searches the library path for names without '/'.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  struct stat info;
  if (stat(file.c_str(), &info) != 0) {
    return Failure{"cannot load module " + path + ": " + std::strerror(errno)};
  }
  if (!S_ISREG(info.st_mode)) return Failure{"cannot load module " + path + ": not a file"};
  // RTLD_NOW makes unresolved functions fail here, not during a later call.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    return Failure{"cannot load module " + path + ": " + (reason ? reason : "unknown reason")};
  }
  dlerror();
  void* symbol = dlsym(handle, PEX_MAIN_SYMBOL);
  if (symbol == nullptr) {
    // No LoadedModule owns the handle yet, so nothing else would close it.
    dlclose(handle);
    return Failure{"module " + path + " has no entry " PEX_MAIN_SYMBOL};
  }
  return LoadedModule(handle, std::bit_cast<PexMainFunction>(symbol));
}

}  // namespace kx::host
