#include "common/vector_path.h"

#include <vector>

// The C library's header is written in C (its _Bool is no type of clang's
// C++).
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#if __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define KX_CPU_FEATURES_OF_THE_C_LIBRARY 1
#endif
#endif

namespace kx {
namespace {

std::vector<VectorPath> detect_paths() {
  std::vector<VectorPath> paths{VectorPath::Portable};
#ifdef KX_CPU_FEATURES_OF_THE_C_LIBRARY
  // What the C library found at start, without asking the processor again:
  // each CPUID leaves a virtual machine for its host, and the compiler's
  // own detection asks a dozen of them before main.
  if (CPU_FEATURE_ACTIVE(SSE2)) paths.push_back(VectorPath::Sse2);
  if (CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1) && CPU_FEATURE_ACTIVE(POPCNT))
    paths.push_back(VectorPath::Avx2);
#elif defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("sse2")) paths.push_back(VectorPath::Sse2);
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("popcnt"))
    paths.push_back(VectorPath::Avx2);
#endif
  return paths;
}

const std::vector<VectorPath>& available() {
  // Built on first use, so the list is ready for the initialiser of g_vector_path and for earlier
  // callers.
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
