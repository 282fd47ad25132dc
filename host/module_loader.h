// A plug-in module loaded from its file; unloaded again with the object.
#pragma once

#include <memory>
#include <string>

#include "host/result.h"
#include "pex/pex.h"

namespace kx::host {

class LoadedModule {
 public:
  // A path without '/' means a file in the current folder, never one from
  // the library search path.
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
