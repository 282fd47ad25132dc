#include "generator/console_progress.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace kx::news {

namespace {

constexpr std::string_view kAsciiProgress = "Schreibe ASCIIFile Zeile : ";
constexpr std::string_view kAnsiProgress = "Schreibe  ANSIFile Zeile : ";
static_assert(kAsciiProgress.size() == kAnsiProgress.size());
constexpr std::size_t kCountField = 8;

}  // namespace

void ConsoleProgress::format(BulletinMode mode, std::uint32_t count) {
  std::string_view label = mode == BulletinMode::Ascii ? kAsciiProgress : kAnsiProgress;
  std::memcpy(text_.data(), label.data(), label.size());
  char* digits = text_.data() + label.size();
  char* end = std::to_chars(digits, text_.data() + text_.size(), count).ptr;
  // Right-aligned in 8 columns; wider counts are written in full.
  if (std::size_t n = static_cast<std::size_t>(end - digits); n < kCountField) {
    std::memmove(digits + kCountField - n, digits, n);
    std::memset(digits, ' ', kCountField - n);
    end = digits + kCountField;
  }
  size_ = static_cast<std::size_t>(end - text_.data());
}

bool ConsoleProgress::count_on(BulletinMode mode, std::uint32_t count) {
  if (count_ == 0 || mode != mode_ || count != count_ + 1) return false;
  const std::size_t field = kAsciiProgress.size();
  std::size_t i = size_;
  while (i-- > field && text_[i] == '9') text_[i] = '0';
  if (i < field) return false;  // one digit more than the field holds
  text_[i] = text_[i] == ' ' ? '1' : static_cast<char>(text_[i] + 1);
  return true;
}

void ConsoleProgress::show_progress(BulletinMode mode, std::uint32_t count) {
  // Called for every body line: no allocation, and mostly no formatting.
  if (!count_on(mode, count)) format(mode, count);
  mode_ = mode;
  count_ = count;
  console_.move_to(1, mode == BulletinMode::Ascii ? 6 : 7);
  console_.write({text_.data(), size_});
  console_.line_end();
}

}  // namespace kx::news
