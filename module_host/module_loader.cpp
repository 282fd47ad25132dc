/*
 * Turns a plug-in path into an opened shared object with a checked entry function. load settles on
 * a file, requires a regular one, opens it, then looks up the entry; a failure at any of these
 * steps names the path as typed. The installed folder is found from the running program's own path
 * and serves only bare names. Once dlopen has succeeded, a failing step closes the handle itself,
 * while success hands it to the returned object.
 */
#include "module_host/module_loader.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>

#include "common/system_messages.h"
#include "language/sysop_texts.h"

namespace kx::host {

namespace {

// Calling a data object of the entry's name would crash the host; the
// module's symbol table says what the name is.
bool is_function(void* symbol) {
  Dl_info info;
  void* found = nullptr;
  // An address without a symbol table entry counts as no function, so load refuses it.
  if (dladdr1(symbol, &info, &found, RTLD_DL_SYMENT) == 0 || found == nullptr) return false;
  const auto* entry = static_cast<const ElfW(Sym)*>(found);
  const unsigned type = ELF64_ST_TYPE(entry->st_info);
  return type == STT_FUNC || type == STT_GNU_IFUNC;
}

}  // namespace

std::string program_folder() {
  char program[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program);
  // readlink adds no NUL and cuts silently, so a length that fills the buffer may be a cut path
  // and counts as unknown.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof program) return "";
  std::string folder(program, static_cast<std::size_t>(length));
  // Keeps the slash: "/opt/kx/bin/host" becomes "/opt/kx/bin/".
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
    // dlopen searches the library path for a name without a slash; the "./" prevents that. If
    // neither place has the file, this path stays and its error is reported below.
    file = "./" + path;
    const std::string installed = installed_plugin_folder();
    if (stat(file.c_str(), &info) != 0 && !installed.empty() &&
        stat((installed + path).c_str(), &info) == 0) {
      file = installed + path;
    }
  }
  using language::sysop_failure;
  // TRANSLATORS: the module as typed, and the reason.
  const char* cannot_load = language::sysop_text_noop("cannot load module %s: %s");
  if (stat(file.c_str(), &info) != 0)
    return sysop_failure(cannot_load, {path, language::system_failure(errno)});
  if (!S_ISREG(info.st_mode)) {
    return sysop_failure(cannot_load, {path, sysop_failure("not a file")});
  }
  // RTLD_NOW makes unresolved functions fail here rather than in the middle of a run; RTLD_LOCAL
  // keeps the module's symbols from serving libraries loaded later.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason;
    {
      // As the log keeps it; a terminal gets it so too, within its words.
      EnglishSystemMessages english;
      reason = dlerror();
    }
    return sysop_failure(cannot_load,
                         {path, reason ? Failure{reason} : sysop_failure("unknown reason")});
  }
  dlerror();
  void* symbol = dlsym(handle, PEX_MAIN_SYMBOL);
  if (symbol == nullptr) {
    // No LoadedModule owns the handle yet, so this path and the next must close it themselves.
    dlclose(handle);
    return sysop_failure("module %s has no entry %s", {path, PEX_MAIN_SYMBOL});
  }
  if (!is_function(symbol)) {
    dlclose(handle);
    return sysop_failure("module %s: %s is not a function", {path, PEX_MAIN_SYMBOL});
  }
  // From here the object owns the handle; the entry pointer is good only while the module stays
  // loaded.
  return LoadedModule(handle, std::bit_cast<PexMainFunction>(symbol));
}

}  // namespace kx::host
