#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "generator/colour_settings.h"
#include "generator/padded_line.h"
#include "generator/text_sink.h"

namespace kx::news {

// Writes the body lines of "News.Ans" in the colours it was made with.
class Colouriser {
 public:
  // colours must outlive the colouriser.
  explicit Colouriser(const ColourSettings& colours);

  // Right after each topic header.
  void write_topic_start(TextSink& out) const;
  // Writes one body line (never the topic separator), ending with CR LF.
  void write_body_line(PaddedLine body_line, TextSink& out) const;

  // The code of each character class, indexed by class (the first, of no
  // class, is empty), each held in a piece copied whole.
  static constexpr std::size_t kCodePiece = 16;
  struct ClassCodes {
    std::array<std::array<char, kCodePiece>, 6> pieces;
    std::array<std::size_t, 6> sizes;
  };

 private:
  const ColourSettings& colours_;
  ClassCodes codes_;
};

// The same for one line of any text.
void write_topic_start(const ColourSettings& colours, TextSink& out);
void colourise_body_line(std::string_view body_line, const ColourSettings& colours, TextSink& out);

}  // namespace kx::news
