// Runs the byte scans of both programs on one vector path for a while, so
// that a test can compare every path the processor has with the literal
// steps.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/vector_path.h"

namespace kx::testing {

// The path the byte scans take from now on: one of vector_paths().
void use_vector_path(VectorPath path);

class ScopedVectorPath {
 public:
  explicit ScopedVectorPath(VectorPath path) : before_(vector_path()) { use_vector_path(path); }
  ~ScopedVectorPath() { use_vector_path(before_); }
  ScopedVectorPath(const ScopedVectorPath&) = delete;
  ScopedVectorPath& operator=(const ScopedVectorPath&) = delete;

 private:
  VectorPath before_;
};

// A test of every vector path: TEST_P on a fixture derived from this, and
// KX_ON_EVERY_VECTOR_PATH(Fixture) once.
class OnEveryVectorPath : public ::testing::TestWithParam<VectorPath> {
 protected:
  ScopedVectorPath path_{GetParam()};
};

inline std::string vector_path_test_name(const ::testing::TestParamInfo<VectorPath>& path) {
  return vector_path_name(path.param);
}

}  // namespace kx::testing

#define KX_ON_EVERY_VECTOR_PATH(Fixture)                                             \
  INSTANTIATE_TEST_SUITE_P(                                                          \
      EveryVectorPath, Fixture,                                                      \
      ::testing::ValuesIn(::kx::vector_paths().begin(), ::kx::vector_paths().end()), \
      ::kx::testing::vector_path_test_name)
