#include "generator/colouriser.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/byte_blocks.h"
#include "common/vector_path.h"
#include "generator/colour_steps.h"

namespace kx::news {

namespace {

#ifdef KX_VECTOR_BLOCKS
KX_AVX2_ENTRY void colourise_by_class_avx2(PaddedLine body_line,
                                           const Colouriser::ClassCodes& class_codes,
                                           const ColourSettings& colours, TextSink& out) {
  colourise_by_class<blocks::Avx2>(body_line, class_codes, colours, out);
}
KX_AVX2_ENTRY void colourise_plain_avx2(PaddedLine body_line, const ColourSettings& colours,
                                        TextSink& out) {
  colourise_plain<blocks::Avx2>(body_line, colours, out);
}
#endif

}  // namespace

Colouriser::Colouriser(const ColourSettings& colours)
    : colours_(colours), codes_(class_codes(colours)) {}

void Colouriser::write_topic_start(TextSink& out) const {
  if (!colours_.char_class_colouring) out.write(colours_[TextColour]);
}

void Colouriser::write_body_line(PaddedLine body_line, TextSink& out) const {
  const bool by_class = colours_.char_class_colouring;
#ifdef KX_VECTOR_BLOCKS
  switch (vector_path()) {
    case VectorPath::Avx2:
      if (by_class)
        colourise_by_class_avx2(body_line, codes_, colours_, out);
      else
        colourise_plain_avx2(body_line, colours_, out);
      return;
    case VectorPath::Sse2:
      if (by_class)
        colourise_by_class<blocks::Sse2>(body_line, codes_, colours_, out);
      else
        colourise_plain<blocks::Sse2>(body_line, colours_, out);
      return;
    case VectorPath::Portable:
      break;
  }
#endif
  if (by_class)
    colourise_by_class<blocks::Portable>(body_line, codes_, colours_, out);
  else
    colourise_plain<blocks::Portable>(body_line, colours_, out);
}

void write_topic_start(const ColourSettings& colours, TextSink& out) {
  Colouriser(colours).write_topic_start(out);
}

void colourise_body_line(std::string_view body_line, const ColourSettings& colours, TextSink& out) {
  // Only the first 255 characters count; the rest of the copy is padding.
  std::array<char, Line::capacity + kLinePadding> padded{};
  const std::size_t length = std::min(body_line.size(), Line::capacity);
  if (length != 0) std::memcpy(padded.data(), body_line.data(), length);
  Colouriser(colours).write_body_line({{padded.data(), length}}, out);
}

}  // namespace kx::news
