#include "common/vector_path.h"

#include <vector>

namespace kx {
namespace {

std::vector<VectorPath> detect_paths() {
  std::vector<VectorPath> paths{VectorPath::Portable};
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("sse2")) paths.push_back(VectorPath::Sse2);
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("popcnt"))
    paths.push_back(VectorPath::Avx2);
#endif
  return paths;
}

const std::vector<VectorPath>& available() {
  static const std::vector<VectorPath> paths = detect_paths();
  return paths;
}

}  // namespace

namespace detail {
VectorPath g_vector_path = available().back();
}

std::span<const VectorPath> vector_paths() { return available(); }

const char* vector_path_name(VectorPath path) {
  switch (path) {
    case VectorPath::Portable:
      return "portable";
    case VectorPath::Sse2:
      return "SSE2";
    case VectorPath::Avx2:
      return "AVX2";
  }
  return "?";
}

}  // namespace kx
