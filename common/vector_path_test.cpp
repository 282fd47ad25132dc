/*
 * Checks that the program starts on the widest path and that every listed path can be switched to.
 */
#include "common/vector_path.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/vector_paths.h"

namespace kx {
namespace {

TEST(VectorPath, TheWidestPathIsInUseAndEveryOneCanBeChosen) {
  const auto paths = vector_paths();
  // front() and back() below are undefined on an empty span, so the test stops here.
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.front(), VectorPath::Portable);
  EXPECT_EQ(vector_path(), paths.back());
#if defined(__x86_64__)
  // Every x86-64 processor has SSE2.
  EXPECT_NE(std::find(paths.begin(), paths.end(), VectorPath::Sse2), paths.end());
#endif
  for (VectorPath path : paths) {
    kx::testing::ScopedVectorPath use(path);
    EXPECT_EQ(vector_path(), path);
  }
  // Each ScopedVectorPath has put the starting path back.
  EXPECT_EQ(vector_path(), paths.back());
}

}  // namespace
}  // namespace kx
