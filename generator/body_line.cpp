/*
 * Runs the line copy and the marker removal on the vector path in use, and checks at compile time
 * that whole blocks have room.
 */
#include "generator/body_line.h"

#include "common/vector_path.h"
#include "generator/bounded_text.h"

namespace kx::news {

bool copy_body_text(std::string_view line, char* to) {
  return on_vector_path(
      [&](auto blocks) { return copy_line_in_blocks<decltype(blocks)>(line, to); });
}

static_assert(kLinePadding >= 32, "a block of the widest path");
// At least 2 + 255 + 32 = 289 bytes.
static_assert(TextSink::kPieceRoom >= kBodyIndent.size() + Line::capacity + kLinePadding);

std::size_t remove_markers(std::string_view line, char* text) {
  return on_vector_path(
      [&](auto blocks) { return remove_markers_in_blocks<decltype(blocks)>(line, text); });
}

}  // namespace kx::news
