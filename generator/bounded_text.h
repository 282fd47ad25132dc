// Text of a fixed maximum length. Storing more keeps the first characters and
// is no error: every text of the generator (a line, a piece of output, a
// colour code) behaves so, and the bulletin bytes depend on it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace kx::news {

template <std::size_t Capacity>
class BoundedText {
 public:
  static constexpr std::size_t capacity = Capacity;

  constexpr BoundedText() = default;
  constexpr explicit BoundedText(std::string_view text) { append(text); }

  std::string_view view() const { return {bytes_.data(), size_}; }
  operator std::string_view() const { return view(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char* data() { return bytes_.data(); }
  const char* data() const { return bytes_.data(); }
  char& operator[](std::size_t i) { return bytes_[i]; }
  char operator[](std::size_t i) const { return bytes_[i]; }

  void clear() { size_ = 0; }
  void assign(std::string_view text) {
    size_ = 0;
    append(text);
  }
  constexpr void append(std::string_view text) {
    std::size_t n = std::min(text.size(), Capacity - size_);
    // The library's copy: an inlined one of a length known only at run time
    // starts slowly, and these texts are short.
    if (std::is_constant_evaluated())
      std::copy_n(text.data(), n, bytes_.data() + size_);
    else if (n != 0)
      std::memcpy(bytes_.data() + size_, text.data(), n);
    size_ += n;
  }
  // The same for a text with at least kPaddedPiece readable bytes from its
  // start: a short one is copied in one piece of that size, without a call.
  static constexpr std::size_t kPaddedPiece = 32;
  void append_padded(std::string_view text) {
    const std::size_t n = std::min(text.size(), Capacity - size_);
    if (n <= kPaddedPiece && size_ + kPaddedPiece <= Capacity) {
      std::memcpy(bytes_.data() + size_, text.data(), kPaddedPiece);
      size_ += n;
    } else {
      append(text);
    }
  }
  void push_back(char c) {
    if (size_ < Capacity) bytes_[size_++] = c;
  }
  // Keeps the first n characters (n <= size()).
  void truncate(std::size_t n) { size_ = std::min(n, size_); }
  // Inserts in front of position pos (0-based, <= size()); what no longer
  // fits drops off the end.
  void insert(std::size_t pos, std::string_view text) {
    pos = std::min(pos, size_);
    std::size_t n = std::min(text.size(), Capacity - pos);
    std::size_t kept_tail = std::min(size_ - pos, Capacity - pos - n);
    std::memmove(bytes_.data() + pos + n, bytes_.data() + pos, kept_tail);
    std::copy_n(text.data(), n, bytes_.data() + pos);
    size_ = pos + n + kept_tail;
  }
  void erase(std::size_t pos, std::size_t count) {
    if (pos >= size_) return;
    count = std::min(count, size_ - pos);
    std::memmove(bytes_.data() + pos, bytes_.data() + pos + count, size_ - pos - count);
    size_ -= count;
  }

  friend bool operator==(const BoundedText& a, std::string_view b) { return a.view() == b; }

 private:
  // Only the first size_ bytes count: the rest stays as it is, since a line
  // is made for every line written.
  std::array<char, Capacity> bytes_;
  std::size_t size_ = 0;
};

// A line read from a text file, or one piece of output.
using Line = BoundedText<255>;

}  // namespace kx::news
