/*
 * Runs load on real files: a working probe module, then one file for each way a load can fail. The
 * failing cases are a table of path and expected reason, run through one loop.
 */
#include "module_host/module_loader.h"

#include <gtest/gtest.h>

#include "testing/files.h"

namespace kx::host {
namespace {

TEST(LoadedModule, FindsTheEntryOfAModule) {
  auto module = LoadedModule::load(PEX_PROBE_MODULE);
  ASSERT_TRUE(module) << module.error();
  EXPECT_NE(module.value().entry(), nullptr);
}

TEST(LoadedModule, SaysWhyAModuleCannotRun) {
  kx::testing::ScratchFolder folder;
  folder.write("broken.so", "not a shared object");
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {folder.folder() + "missing.so", "No such file"},
      {folder.folder(), "not a file"},
      {folder.folder() + "broken.so", "broken.so"},
      {PEX_NO_ENTRY_MODULE, "has no entry pex_main"},
      {PEX_DATA_ENTRY_MODULE, "pex_main is not a function"},
      // A bare name is a file here, never a library from the search path.
      {"libm.so.6", "No such file"},
  };
  for (const Case& c : cases) {
    auto module = LoadedModule::load(c.path);
    ASSERT_FALSE(module) << c.path;
    // Only a part of the message is compared, because the full text also carries the path and
    // wording from the system.
    EXPECT_NE(module.error().find(c.reason), std::string::npos) << module.error();
  }
}

}  // namespace
}  // namespace kx::host
