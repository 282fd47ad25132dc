// Which vector instructions the byte scans of both programs use: the widest
// this processor has, chosen once at start. Tests run every path there is.
#pragma once

#include <span>
#include <type_traits>

#include "common/byte_blocks.h"

namespace kx {

enum class VectorPath {
  Portable,  // one byte at a time, for processors without SSE2
  Sse2,      // 16 bytes a step: every x86-64 processor
  Avx2,      // 32 bytes a step, with the bit instructions of the same processors
};

namespace detail {
// Set once at start; test support (testing/vector_paths.h) sets it too.
extern VectorPath g_vector_path;
}  // namespace detail

inline VectorPath vector_path() { return detail::g_vector_path; }

// The paths this processor can take, narrowest first; the last is the one
// in use at start.
std::span<const VectorPath> vector_paths();

const char* vector_path_name(VectorPath path);

namespace detail {
#ifdef KX_VECTOR_BLOCKS
// Built for AVX2, with the scan and everything it calls built into it.
template <class Scan>
KX_AVX2_ENTRY auto scan_with_avx2(Scan& scan) {
  return scan(blocks::Avx2{});
}
#endif
}  // namespace detail

// Runs scan(Blocks{}) for the blocks (common/byte_blocks.h) of the path in
// use: the one place that turns the path into code built for it.
template <class Scan>
auto on_vector_path(Scan&& scan) {
#ifdef KX_VECTOR_BLOCKS
  switch (vector_path()) {
    case VectorPath::Avx2:
      return detail::scan_with_avx2(scan);
    case VectorPath::Sse2:
      return scan(blocks::Sse2{});
    case VectorPath::Portable:
      break;
  }
#endif
  return scan(blocks::Portable{});
}

// Runs scan(Blocks{}) built for the instructions of Blocks: for work that
// another thread takes up on the path a scan chose.
template <class Blocks, class Scan>
auto on_path_of(Scan&& scan) {
#ifdef KX_VECTOR_BLOCKS
  if constexpr (std::is_same_v<Blocks, blocks::Avx2>)
    return detail::scan_with_avx2(scan);
  else
#endif
    return scan(Blocks{});
}

}  // namespace kx
