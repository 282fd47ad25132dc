// The progress display that the topic passes drive, and its form on the
// console: rows 6 and 7 show how many body lines each pass wrote.
#pragma once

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

// Rows 6 and 7 of the console show how many body lines each pass wrote. A
// count is kept, not drawn, while nobody would see it: the next count on the
// same row covers it, and drawing happens when someone looks, when the
// screen must be complete (the other pass, any other console output, the
// end) or before a line feed would scroll the screen.
class ConsoleProgress final : public Progress, private HeldOutput {
 public:
  explicit ConsoleProgress(Console& console) : console_(console) {}
  ~ConsoleProgress() { console_.show_held(); }
  ConsoleProgress(const ConsoleProgress&) = delete;
  ConsoleProgress& operator=(const ConsoleProgress&) = delete;

  // Called for every body line, so the usual case is inline for a pass that
  // knows this display: the kept count is only replaced. A later count on
  // the same row covers an earlier one as long as it is not narrower.
  void show_progress(BulletinMode mode, std::uint32_t count) override {
    if (held_ && mode == mode_ && (count >= count_ || count_ < kWideCount) &&
        unseen_ + 1 < kLinesPerLook) {
      ++unseen_;
      count_ = count;
      feeds_ = 0;
      return;
    }
    show_progress_now(mode, count);
  }
  void progress_line_feed() override {
    if (held_ && feeds_ < feed_room_) {
      ++feeds_;
      return;
    }
    console_.line_end();
  }

 private:
  // Counts of this many digits and more are wider than the field.
  static constexpr std::uint32_t kWideCount = 100'000'000;
  // Asking whether anyone looks costs a clock reading: once per so many
  // lines.
  static constexpr std::uint32_t kLinesPerLook = 64;

  void show_progress_now(BulletinMode mode, std::uint32_t count);
  void draw(Console& console) override;

  Console& console_;
  bool held_ = false;
  BulletinMode mode_ = BulletinMode::Ascii;
  std::uint32_t count_ = 0;
  int feeds_ = 0;      // line feeds behind the kept count
  int feed_room_ = 0;  // how many the screen takes below it without scrolling
  std::uint32_t unseen_ = 0;
};

}  // namespace kx::news
