#include "language/sysop_texts.h"

#include <gtest/gtest.h>

namespace kx::language {
namespace {

// Without a locale that asks for a language, the texts stay as written;
// what fills them keeps its own two forms apart.
TEST(SysopFailure, FillsEachFormWithTheSameFormOfItsParts) {
  const Failure reason{"No such file or directory", "Datei oder Verzeichnis nicht gefunden"};
  const Failure failure = sysop_failure("cannot load module %s: %s", {"a %s.so", reason});
  EXPECT_EQ(failure.message, "cannot load module a %s.so: No such file or directory");
  EXPECT_EQ(failure.shown(), "cannot load module a %s.so: Datei oder Verzeichnis nicht gefunden");

  const Failure plain = sysop_failure("%s needs a value", {"--system"});
  EXPECT_EQ(plain.message, "--system needs a value");
  EXPECT_EQ(plain.shown(), plain.message);
  EXPECT_EQ(sysop_failure("no MODULE given").shown(), "no MODULE given");
}

}  // namespace
}  // namespace kx::language
