// kx-news's UTF-8 reading: decoded in pieces as reads cut a file, the text
// comes out as it does whole, never longer than its UTF-8 form. The first
// byte picks the pieces' sizes.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "generator/testing/decode_in_pieces.h"
#include "generator/utf8_decoder.h"

namespace {

kx::news::Utf8ToCp437& decoder() {
  static kx::news::Opened<kx::news::Utf8ToCp437> opened = kx::news::Utf8ToCp437::open();
  if (opened.error != 0) std::abort();
  return *opened.file;
}

std::string decoded(std::string_view utf8, std::size_t in_piece, std::size_t out_piece) {
  const kx::news::testing::PieceDecoding decoding =
      kx::news::testing::decode_in_pieces(decoder(), utf8, in_piece, out_piece);
  // Only what may still become one character waits (iconv takes the old
  // five- and six-byte forms for such).
  if (decoding.miscounted || decoding.left_over || decoding.most_waiting >= 6) std::abort();
  return decoding.cp437;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view utf8 = kx::fuzz::as_text(data + 1, size - 1);
  const std::string whole = decoded(utf8, utf8.size() + 1, utf8.size() + 4);
  if (whole.size() > utf8.size()) std::abort();
  if (decoded(utf8, data[0] % 7 + 1, data[0] / 7 % 5 + 1) != whole) std::abort();
  return 0;
}
