// The progress display that the topic passes drive, and its form on the
// console: rows 6 and 7 show how many body lines each pass wrote.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "generator/bulletin_mode.h"
#include "generator/console.h"

namespace kx::news {

// What a pass reports as it goes.
class Progress {
 public:
  virtual ~Progress() = default;
  // After each written body line, with its count (1 for the pass's first).
  virtual void show_progress(BulletinMode mode, std::uint32_t count) = 0;
  // At the end of every step of a body loop.
  virtual void progress_line_feed() = 0;
};

// Rows 6 and 7 of the console show how many body lines each pass wrote.
class ConsoleProgress final : public Progress {
 public:
  explicit ConsoleProgress(Console& console) : console_(console) {}
  void show_progress(BulletinMode mode, std::uint32_t count) override;
  void progress_line_feed() override { console_.line_end(); }

 private:
  void format(BulletinMode mode, std::uint32_t count);
  // Counts mostly go up by one: the text of the last one, counted on.
  bool count_on(BulletinMode mode, std::uint32_t count);

  Console& console_;
  std::array<char, 48> text_{};
  std::size_t size_ = 0;
  BulletinMode mode_ = BulletinMode::Ascii;
  std::uint32_t count_ = 0;
};

}  // namespace kx::news
