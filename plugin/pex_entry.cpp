// The module's one exported symbol.
#include <string_view>
#include <vector>

#include "language/catalogue_folders.h"
#include "pex/pex.h"
#include "plugin/plugin_run.h"
#include "plugin/services_host.h"

extern "C" __attribute__((visibility("default"))) int pex_main(const PexHost* host, int argc,
                                                               char** argv) {
  // Without a usable host there is nobody to talk to; -1 tells the caller
  // that the plug-in did not run.
  if (host == nullptr || host->abi_version != PEX_ABI_VERSION || host->services == nullptr ||
      host->config == nullptr || host->user == nullptr) {
    return -1;
  }
  try {
    std::vector<std::string_view> arguments;
    for (int i = 0; argv != nullptr && i < argc; ++i) {
      arguments.emplace_back(argv[i] != nullptr ? std::string_view(argv[i]) : std::string_view());
    }
    kx::nd::ServicesHost services(*host);
    kx::nd::run_plugin(services, arguments, kx::language::module_catalogue_folders());
  } catch (...) {
    // Nothing may unwind into the host; out of memory ends the run quietly.
  }
  return 0;
}
