// Digests for the feed: what tells a topic apart from the others, and
// whether its text changed. Not for secrecy: 64 bits each, the same on
// every machine, so that the feed's state means the same after a move.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kx::news {

class FeedDigest {
 public:
  explicit FeedDigest(std::uint64_t seed = 0) : state_(seed ^ kStart) {}
  // Each text counts with its length: "ab" and "c" differ from "a" and "bc".
  void add(std::string_view bytes);
  void add(std::uint64_t number);
  std::uint64_t value() const;

 private:
  static constexpr std::uint64_t kStart = 0x6B782D6E65777321;  // "kx-news!"
  void mix(std::uint64_t word);
  std::uint64_t state_;
};

// An id of the form "urn:uuid:" and 36 characters, made of two digests: a
// name-based UUID of the layout of RFC 9562's version 8.
std::string uuid_urn(std::uint64_t high, std::uint64_t low);

}  // namespace kx::news
