#include "generator/feed_digest.h"

#include <cstdio>
#include <cstring>

namespace kx::news {
namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;

std::uint64_t finalise(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9;
  x ^= x >> 27;
  x *= 0x94D049BB133111EB;
  x ^= x >> 31;
  return x;
}

// Little-endian whatever the machine, so that a digest means the same
// everywhere.
std::uint64_t load_word(const char* bytes, std::size_t n) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < n; ++i)
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return word;
}

}  // namespace

void FeedDigest::mix(std::uint64_t word) {
  state_ = (state_ ^ word) * kMultiplier;
  state_ ^= state_ >> 29;
}

void FeedDigest::add(std::string_view bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) mix(load_word(bytes.data() + i, 8));
  if (i < bytes.size()) mix(load_word(bytes.data() + i, bytes.size() - i));
  add(static_cast<std::uint64_t>(bytes.size()));
}

void FeedDigest::add(std::uint64_t number) { mix(finalise(number + kMultiplier)); }

std::uint64_t FeedDigest::value() const { return finalise(state_); }

std::string uuid_urn(std::uint64_t high, std::uint64_t low) {
  // Version 8 in the top bits of the seventh byte, variant 10 in the ninth.
  high = (high & ~std::uint64_t{0xF000}) | 0x8000;
  low = (low & ~(std::uint64_t{3} << 62)) | (std::uint64_t{2} << 62);
  // "urn:uuid:" and 8-4-4-4-12 hexadecimal digits, written for each topic.
  std::string text = "urn:uuid:";
  auto hex = [&text](std::uint64_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
      text += "0123456789abcdef"[(value >> shift) & 15];
  };
  hex(high >> 32, 8);
  text += '-';
  hex(high >> 16, 4);
  text += '-';
  hex(high, 4);
  text += '-';
  hex(low >> 48, 4);
  text += '-';
  hex(low, 12);
  return text;
}

}  // namespace kx::news
