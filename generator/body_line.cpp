#include "generator/body_line.h"

#include <cstdint>
#include <cstring>

#include "common/byte_blocks.h"
#include "common/vector_path.h"
#include "generator/bounded_text.h"

namespace kx::news {
namespace {

#ifdef KX_VECTOR_BLOCKS
KX_AVX2_ENTRY bool copy_avx2(std::string_view line, char* to) {
  return copy_line_in_blocks<blocks::Avx2>(line, to);
}
KX_AVX2_ENTRY std::size_t remove_markers_avx2(std::string_view line, char* text) {
  return remove_markers_in_blocks<blocks::Avx2>(line, text);
}
#endif

}  // namespace

bool copy_body_text(std::string_view line, char* to) {
#ifdef KX_VECTOR_BLOCKS
  switch (vector_path()) {
    case VectorPath::Avx2:
      return copy_avx2(line, to);
    case VectorPath::Sse2:
      return copy_line_in_blocks<blocks::Sse2>(line, to);
    case VectorPath::Portable:
      break;
  }
#endif
  return copy_line_in_blocks<blocks::Portable>(line, to);
}

static_assert(kLinePadding >= 32, "a block of the widest path");
static_assert(TextSink::kPieceRoom >= kBodyIndent.size() + Line::capacity + kLinePadding);

std::size_t remove_markers(std::string_view line, char* text) {
#ifdef KX_VECTOR_BLOCKS
  switch (vector_path()) {
    case VectorPath::Avx2:
      return remove_markers_avx2(line, text);
    case VectorPath::Sse2:
      return remove_markers_in_blocks<blocks::Sse2>(line, text);
    case VectorPath::Portable:
      break;
  }
#endif
  return remove_markers_in_blocks<blocks::Portable>(line, text);
}

}  // namespace kx::news
