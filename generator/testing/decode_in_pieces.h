// Feeds the UTF-8 decoder as a reader of a file in chunks does, for the tests
// and the fuzz target to hold its results against what they expect.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "generator/utf8_decoder.h"

namespace kx::news::testing {

struct PieceDecoding {
  std::string cp437;
  // A call gave more bytes than it took, or took more than it was given.
  bool miscounted = false;
  // The last input did not come out whole.
  bool left_over = false;
  // The most input bytes that waited for the next piece.
  std::size_t most_waiting = 0;
};

// Decodes utf8 in pieces of in_piece input bytes into out_piece bytes of room
// a call.
inline PieceDecoding decode_in_pieces(Utf8ToCp437& decoder, std::string_view utf8,
                                      std::size_t in_piece, std::size_t out_piece) {
  PieceDecoding result;
  std::string pending;
  std::size_t next = 0;
  for (;;) {
    const std::size_t take = std::min(in_piece, utf8.size() - next);
    pending.append(utf8.substr(next, take));
    next += take;
    const bool last = next == utf8.size();
    for (;;) {
      std::vector<char> room(out_piece);
      const Decoded done = decoder.decode(pending, room, last);
      if (done.produced > done.consumed || done.consumed > pending.size()) {
        result.miscounted = true;
        return result;
      }
      result.cp437.append(room.data(), done.produced);
      pending.erase(0, done.consumed);
      if (done.produced == 0) break;
    }
    if (last) {
      result.left_over = !pending.empty();
      return result;
    }
    result.most_waiting = std::max(result.most_waiting, pending.size());
  }
}

}  // namespace kx::news::testing
