// Preloaded into pex-host (LD_PRELOAD) by the test of a door's first instant:
// a library's constructor runs after the program's .preinit_array and before
// main, and this one holds the process there. It creates the file named by
// KX_STALL_AT with ".stalled" added, then waits until the test creates the
// one with ".go" (10 seconds at the most).
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

[[gnu::constructor]] void stall_before_main() {
  const char* at = std::getenv("KX_STALL_AT");
  if (at == nullptr) return;
  const std::string stalled = std::string(at) + ".stalled", go = std::string(at) + ".go";
  const int mark = open(stalled.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (mark >= 0) close(mark);
  for (int i = 0; i < 10000 && access(go.c_str(), F_OK) != 0; ++i) usleep(1000);
}

}  // namespace
