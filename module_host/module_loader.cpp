#include "module_host/module_loader.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>

namespace kx::host {

namespace {

// Calling a data object of the entry's name would crash the host; the
// module's symbol table says what the name is.
bool is_function(void* symbol) {
  Dl_info info;
  void* found = nullptr;
  if (dladdr1(symbol, &info, &found, RTLD_DL_SYMENT) == 0 || found == nullptr) return false;
  const auto* entry = static_cast<const ElfW(Sym)*>(found);
  const unsigned type = ELF64_ST_TYPE(entry->st_info);
  return type == STT_FUNC || type == STT_GNU_IFUNC;
}

}  // namespace

std::string program_folder() {
  char program[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof program) return "";
  std::string folder(program, static_cast<std::size_t>(length));
  folder.erase(folder.rfind('/') + 1);
  return folder;
}

std::string installed_plugin_folder() {
  const std::string folder = program_folder();
  return folder.empty() ? "" : folder + KX_PLUGINS_FROM_PROGRAM "/";
}

void LoadedModule::Unloader::operator()(void* handle) const { dlclose(handle); }

Result<LoadedModule> LoadedModule::load(const std::string& path) {
  std::string file = path;
  struct stat info;
  if (path.find('/') == std::string::npos) {
    file = "./" + path;
    const std::string installed = installed_plugin_folder();
    if (stat(file.c_str(), &info) != 0 && !installed.empty() &&
        stat((installed + path).c_str(), &info) == 0) {
      file = installed + path;
    }
  }
  if (stat(file.c_str(), &info) != 0) {
    return Failure{"cannot load module " + path + ": " + std::strerror(errno)};
  }
  if (!S_ISREG(info.st_mode)) return Failure{"cannot load module " + path + ": not a file"};
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    return Failure{"cannot load module " + path + ": " + (reason ? reason : "unknown reason")};
  }
  dlerror();
  void* symbol = dlsym(handle, PEX_MAIN_SYMBOL);
  if (symbol == nullptr) {
    dlclose(handle);
    return Failure{"module " + path + " has no entry " PEX_MAIN_SYMBOL};
  }
  if (!is_function(symbol)) {
    dlclose(handle);
    return Failure{"module " + path + ": " PEX_MAIN_SYMBOL " is not a function"};
  }
  return LoadedModule(handle, std::bit_cast<PexMainFunction>(symbol));
}

}  // namespace kx::host
