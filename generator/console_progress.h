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

  // How many body lines from the one of count on, each shown with its count
  // and a line feed behind it, would change nothing that can be seen: a pass
  // may count those itself and hand them over in one go. A display that
  // wants every call says 0.
  virtual std::uint32_t quiet_lines(BulletinMode /*mode*/, std::uint32_t /*count*/) const {
    return 0;
  }
  // Takes n such lines, the last of them with count last, as if shown one by
  // one.
  virtual void take_quiet_lines(std::uint32_t /*n*/, std::uint32_t /*last*/) {}
};

// The body lines of a pass, counted for its display; those that change
// nothing on screen are counted here and handed over in one go, so that the
// usual line costs no call. Nothing else uses the display meanwhile: it is
// up to date again at each separator and at the end.
template <class Display>
class BodyLineCount {
 public:
  BodyLineCount(BulletinMode mode, Display& display, std::uint32_t first = 1)
      : mode_(mode), display_(display), count_(first) {}
  BodyLineCount(const BodyLineCount&) = delete;
  BodyLineCount& operator=(const BodyLineCount&) = delete;
  ~BodyLineCount() { hand_over(); }

  // After each written body line and its line feed.
  void body_line() {
    if (quiet_ != 0) {
      --quiet_;
      ++kept_;
      ++count_;
      return;
    }
    hand_over();
    display_.show_progress(mode_, count_);
    ++count_;
    display_.progress_line_feed();
    quiet_ = display_.quiet_lines(mode_, count_);
  }
  // The separator's line feed, which may scroll the screen.
  void separator() {
    hand_over();
    display_.progress_line_feed();
    quiet_ = 0;
  }

 private:
  void hand_over() {
    if (kept_ == 0) return;
    display_.take_quiet_lines(kept_, count_ - 1);
    kept_ = 0;
  }

  const BulletinMode mode_;
  Display& display_;
  std::uint32_t count_;
  std::uint32_t quiet_ = 0;
  std::uint32_t kept_ = 0;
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
  // The lines that both calls above take on their first branch: kept, the
  // screen not asked.
  std::uint32_t quiet_lines(BulletinMode mode, std::uint32_t count) const override {
    if (!held_ || mode != mode_ || feed_room_ < 1 || (count < count_ && count_ >= kWideCount) ||
        count > UINT32_MAX - kLinesPerLook)
      return 0;
    return kLinesPerLook - 1 - unseen_;
  }
  void take_quiet_lines(std::uint32_t n, std::uint32_t last) override {
    if (n == 0) return;
    unseen_ += n;
    count_ = last;
    feeds_ = 1;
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
