// Which vector instructions the byte scans of both programs use: the widest
// this processor has, chosen once at start. Tests run every path there is.
#pragma once

#include <span>

namespace kx {

enum class VectorPath {
  Portable,  // one byte at a time, for processors without SSE2
  Sse2,      // 16 bytes a step: every x86-64 processor
  Avx2,      // 32 bytes a step, with the bit instructions of the same processors
};

namespace detail {
extern VectorPath g_vector_path;
}

inline VectorPath vector_path() { return detail::g_vector_path; }

// The paths this processor can take, narrowest first; the last is the one
// in use at start.
std::span<const VectorPath> vector_paths();

// For tests: path must be one of vector_paths().
void use_vector_path(VectorPath path);

const char* vector_path_name(VectorPath path);

}  // namespace kx
