// A plug-in module loaded from its file; unloaded again with the object.
#pragma once

#include <memory>
#include <string>

#include "common/result.h"
#include "pex/pex.h"

namespace kx::host {

// Where the installed plug-ins are: a folder relative to the running
// program's own, so that an installed tree works wherever it was unpacked
// (a package, a DESTDIR). Ends in '/'; "" when the program's place is unknown.
std::string installed_plugin_folder();
// The running program's own folder, ending in '/'; "" when unknown.
std::string program_folder();

class LoadedModule {
 public:
  // A path without '/' means a file in the current folder, or else one of
  // the installed plug-ins; never one from the library search path.
  static Result<LoadedModule> load(const std::string& path);

  PexMainFunction entry() const { return entry_; }

 private:
  struct Unloader {
    void operator()(void* handle) const;
  };
  LoadedModule(void* handle, PexMainFunction main_function)
      : handle_(handle), entry_(main_function) {}

  std::unique_ptr<void, Unloader> handle_;
  PexMainFunction entry_;
};

}  // namespace kx::host
