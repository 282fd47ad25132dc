#include "generator/console_progress.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "language/sysop_texts.h"

namespace kx::news {

namespace {

constexpr std::size_t kCountField = 8;

}  // namespace

ConsoleProgress::ConsoleProgress(Console& console)
    : console_(console),
      // TRANSLATORS: rows 6 and 7 of kx-news's console, each followed by a
      // blank and the count of lines written; best as wide as each other.
      ascii_label_(language::sysop_text("Schreibe ASCIIFile Zeile :") + " "),
      ansi_label_(language::sysop_text("Schreibe  ANSIFile Zeile :") + " ") {}

void ConsoleProgress::show_progress_now(BulletinMode mode, std::uint32_t count) {
  const bool covers = held_ && mode == mode_ && (count >= count_ || count_ < kWideCount);
  if (held_ && !covers) console_.show_held();
  mode_ = mode;
  count_ = count;
  feeds_ = 0;
  if (!held_) {
    held_ = true;
    console_.hold(*this);
    // The row, its line end and the feeds behind it must not scroll.
    feed_room_ = feed_room(mode, console_.rows());
    if (feed_room_ < 0) console_.show_held();
  }
  if (++unseen_ >= kLinesPerLook) {
    unseen_ = 0;
    if (console_.looked_at()) console_.show_held();
  }
}

void ConsoleProgress::draw(Console& console) {
  held_ = false;
  std::string text = mode_ == BulletinMode::Ascii ? ascii_label_ : ansi_label_;
  const std::size_t label = text.size();
  text.resize(label + 16);
  char* digits = text.data() + label;
  char* end = std::to_chars(digits, text.data() + text.size(), count_).ptr;
  // Right-aligned in 8 columns; wider counts are written in full.
  if (std::size_t n = static_cast<std::size_t>(end - digits); n < kCountField) {
    std::memmove(digits + kCountField - n, digits, n);
    std::memset(digits, ' ', kCountField - n);
    end = digits + kCountField;
  }
  console.move_to(1, mode_ == BulletinMode::Ascii ? 6 : 7);
  console.write({text.data(), static_cast<std::size_t>(end - text.data())});
  console.line_end();
  for (; feeds_ > 0; --feeds_) console.line_end();
}

}  // namespace kx::news
