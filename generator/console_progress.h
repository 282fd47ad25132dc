// The progress display that the topic passes drive, and its form on the
// console: rows 6 and 7 show how many body lines each pass wrote.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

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
  // The rows' labels are in the sysop's language.
  explicit ConsoleProgress(Console& console);
  ~ConsoleProgress() { console_.show_held(); }
  ConsoleProgress(const ConsoleProgress&) = delete;
  ConsoleProgress& operator=(const ConsoleProgress&) = delete;

  // Called for every body line that a LineCounter does not count itself;
  // the usual case is inline: the kept count is only replaced. A later
  // count on the same row covers an earlier one as long as it is not
  // narrower.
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

  // How many line feeds in a row between two body lines of the pass of mode
  // change nothing on the screen: those that cannot scroll it, whose cursor
  // the next count moves to its row again.
  std::uint32_t quiet_feeds(BulletinMode mode) const {
    const int room = feed_room(mode, console_.rows());
    return room > 1 ? static_cast<std::uint32_t>(room - 1) : 0;
  }

  // How many body lines (each a count and a line feed) may follow the one
  // just shown, with counts from count + 1 up, as their counts would only
  // be kept: neither drawn nor asked about. A pass may count them itself
  // and tell them with counted_quietly before anything else reaches the
  // display.
  std::uint32_t quiet_lines(std::uint32_t count) const {
    // Its count kept and its line feed held: there is room for one.
    if (!held_ || feeds_ != 1) return 0;
    return std::min(kLinesPerLook - 1 - unseen_, UINT32_MAX - count);
  }
  // n such lines, the last with count.
  void counted_quietly(std::uint32_t count, std::uint32_t n) {
    unseen_ += n;
    count_ = count;
    feeds_ = 1;
  }

 private:
  // Counts of this many digits and more are wider than the field.
  static constexpr std::uint32_t kWideCount = 100'000'000;
  // Asking whether anyone looks costs a clock reading: once per so many
  // lines.
  static constexpr std::uint32_t kLinesPerLook = 64;

  // The line feeds that the screen takes below the progress row of mode
  // without scrolling: a body line's own, then those of steps without one.
  static int feed_room(BulletinMode mode, int rows) {
    return rows - std::min(mode == BulletinMode::Ascii ? 6 : 7, rows) - 1;
  }
  void show_progress_now(BulletinMode mode, std::uint32_t count);
  void draw(Console& console) override;

  Console& console_;
  // Each row's label, and the blank in front of the count.
  std::string ascii_label_;
  std::string ansi_label_;
  bool held_ = false;
  BulletinMode mode_ = BulletinMode::Ascii;
  std::uint32_t count_ = 0;
  int feeds_ = 0;      // line feeds behind the kept count
  int feed_room_ = 0;  // how many the screen takes below it without scrolling
  std::uint32_t unseen_ = 0;
};

// The body lines of one pass, told to a display: each line's count and line
// feed at once.
template <class Display>
class LineCounter {
 public:
  LineCounter(Display& display, BulletinMode mode) : display_(display), mode_(mode) {}

  // After each written body line: the pass's first is 1.
  void body_line() {
    display_.show_progress(mode_, count_++);
    display_.progress_line_feed();
  }
  // After n of them.
  void body_lines(std::uint32_t n) {
    for (; n > 0; --n) body_line();
  }
  // At the end of a body loop's step that wrote no line.
  void line_feed() { display_.progress_line_feed(); }

 private:
  Display& display_;
  const BulletinMode mode_;
  std::uint32_t count_ = 1;
};

// On the console the lines whose counts would only be kept are counted in
// the pass, and told to the display before anything else reaches it: the
// same screen, without the display's steps on every line.
template <>
class LineCounter<ConsoleProgress> {
 public:
  LineCounter(ConsoleProgress& display, BulletinMode mode) : display_(display), mode_(mode) {}
  ~LineCounter() { tell(); }
  LineCounter(const LineCounter&) = delete;
  LineCounter& operator=(const LineCounter&) = delete;

  void body_line() {
    if (quiet_ != 0) {
      --quiet_;
      ++untold_;
      ++count_;
      return;
    }
    tell();
    display_.show_progress(mode_, count_);
    display_.progress_line_feed();
    quiet_ = display_.quiet_lines(count_);
    ++count_;
  }
  void body_lines(std::uint32_t n) {
    while (n > 0) {
      if (quiet_ == 0) {
        body_line();
        --n;
        continue;
      }
      const std::uint32_t quiet = std::min(quiet_, n);
      quiet_ -= quiet;
      untold_ += quiet;
      count_ += quiet;
      n -= quiet;
    }
  }
  void line_feed() {
    tell();
    quiet_ = 0;
    display_.progress_line_feed();
  }

 private:
  void tell() {
    if (untold_ == 0) return;
    display_.counted_quietly(count_ - 1, untold_);
    untold_ = 0;
  }

  ConsoleProgress& display_;
  const BulletinMode mode_;
  std::uint32_t count_ = 1;
  std::uint32_t quiet_ = 0;   // lines that may still be counted here
  std::uint32_t untold_ = 0;  // lines counted here, not yet told
};

}  // namespace kx::news
