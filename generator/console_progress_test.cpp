#include "generator/console_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kx::news {
namespace {

// An observer that tells whether anyone is looking and records what the
// screen showed at each change.
class Watcher final : public ConsoleObserver {
 public:
  void changed(const Console& console) override {
    ++changes;
    last_row6 = std::string(console.row(6).substr(0, 36));
  }
  bool shows_changes_now() const override { return looking; }

  bool looking = false;
  int changes = 0;
  std::string last_row6;
};

// Draws every count and line feed at once, as the display is described.
void show_literally(Console& console, BulletinMode mode, std::uint32_t count) {
  char text[64];
  std::snprintf(
      text, sizeof text, "%s%8u",
      mode == BulletinMode::Ascii ? "Schreibe ASCIIFile Zeile : " : "Schreibe  ANSIFile Zeile : ",
      count);
  console.move_to(1, mode == BulletinMode::Ascii ? 6 : 7);
  console.write(text);
  console.line_end();
}

TEST(ConsoleProgress, DrawsNothingWhileNobodyLooksYetReadsComplete) {
  Watcher watcher;
  Console console(25, &watcher);
  ConsoleProgress progress(console);
  for (std::uint32_t count = 1; count <= 1000; ++count) {
    progress.show_progress(BulletinMode::Ascii, count);
    progress.progress_line_feed();
  }
  EXPECT_EQ(watcher.changes, 0);
  EXPECT_EQ(console.row(6).substr(0, 36), "Schreibe ASCIIFile Zeile :     1000 ");
  EXPECT_EQ(console.cursor_row(), 8);
  // Any other output comes behind the count, as it would on a screen drawn
  // line by line.
  progress.show_progress(BulletinMode::Ascii, 1001);
  progress.progress_line_feed();
  progress.progress_line_feed();
  console.write_line("Ende");
  EXPECT_EQ(console.row(6).substr(0, 36), "Schreibe ASCIIFile Zeile :     1001 ");
  EXPECT_EQ(console.row(9).substr(0, 5), "Ende ");
  EXPECT_EQ(watcher.changes, 2) << "the text and its line end, the count drawn in front";
}

TEST(ConsoleProgress, DrawsTheCountThenWhenSomeoneLooks) {
  Watcher watcher;
  Console console(25, &watcher);
  ConsoleProgress progress(console);
  watcher.looking = true;
  for (std::uint32_t count = 1; count <= 640; ++count)
    progress.show_progress(BulletinMode::Ascii, count);
  // Asked once per 64 lines: each time drawn with the count of that line.
  EXPECT_EQ(watcher.changes, 10);
  EXPECT_EQ(watcher.last_row6, "Schreibe ASCIIFile Zeile :      640 ");
}

// Random runs of counts, line feeds, mode changes and other output on
// screens down to one row: the held display reads exactly as the one drawn
// at every call, scrolling included.
TEST(ConsoleProgress, ReadsAsTheDisplayDrawnAtEveryCall) {
  std::mt19937 random(1994);
  for (int run = 0; run < 400; ++run) {
    const int rows = run % 4 == 0 ? 25 : 1 + static_cast<int>(random() % 12);
    Console held_console(rows);
    Console literal(rows);
    ConsoleProgress progress(held_console);
    BulletinMode mode = BulletinMode::Ascii;
    std::uint32_t count = random() % 2 ? 1 : 99'999'990;
    for (int step = 0; step < 200; ++step) {
      const unsigned what = random() % 100;
      if (what < 50) {
        progress.show_progress(mode, count);
        show_literally(literal, mode, count);
        ++count;
      } else if (what < 90) {
        progress.progress_line_feed();
        literal.line_end();
      } else if (what < 94) {
        mode = mode == BulletinMode::Ascii ? BulletinMode::Ansi : BulletinMode::Ascii;
      } else if (what < 97) {
        count = random() % 2 ? 1 : 4'294'967'290u;  // narrower or wider counts
      } else {
        held_console.write("x");
        literal.write("x");
      }
      if (step % 37 == 0 || step == 199) {
        ASSERT_EQ(held_console.text(), literal.text()) << "run " << run << " step " << step;
        ASSERT_EQ(held_console.cursor_row(), literal.cursor_row());
        ASSERT_EQ(held_console.cursor_column(), literal.cursor_column());
      }
    }
  }
}

// Records every screen that someone looking would have seen.
class Recorder final : public ConsoleObserver {
 public:
  void changed(const Console& console) override { screens.push_back(console.text()); }
  bool shows_changes_now() const override { return looking; }

  bool looking = false;
  std::vector<std::string> screens;
};

// A pass that counts its lines itself leaves every screen as one that tells
// the display each line: counts, line feeds, the asks whether anyone looks
// and the screens they draw, on screens down to one row.
TEST(LineCounter, OnTheConsoleShowsWhatEachLineToldShows) {
  std::mt19937 random(2446);
  for (int run = 0; run < 300; ++run) {
    const int rows = run % 3 == 0 ? 25 : 1 + static_cast<int>(random() % 12);
    Recorder each_watcher, counted_watcher;
    each_watcher.looking = counted_watcher.looking = run % 2 == 0;
    Console each_console(rows, &each_watcher);
    Console counted_console(rows, &counted_watcher);
    ConsoleProgress each_progress(each_console);
    ConsoleProgress counted_progress(counted_console);
    BulletinMode mode = BulletinMode::Ascii;
    std::optional<LineCounter<ConsoleProgress>> counted;
    std::optional<LineCounter<Progress>> each;
    auto begin_pass = [&] {
      counted.emplace(counted_progress, mode);
      each.emplace(each_progress, mode);
    };
    begin_pass();
    for (int step = 0; step < 600; ++step) {
      const unsigned what = random() % 100;
      if (what < 75) {
        counted->body_line();
        each->body_line();
      } else if (what < 97) {
        counted->line_feed();
        each->line_feed();
      } else {
        // The pass ends; other output or the other pass follows.
        counted.reset();
        each.reset();
        if (what == 97) {
          counted_console.write("x");
          each_console.write("x");
        }
        mode = what == 98 ? BulletinMode::Ansi : BulletinMode::Ascii;
        begin_pass();
      }
      if (step % 50 == 0 || step == 599) {
        counted.reset();
        each.reset();
        ASSERT_EQ(counted_console.text(), each_console.text()) << "run " << run << " step " << step;
        ASSERT_EQ(counted_console.cursor_row(), each_console.cursor_row());
        ASSERT_EQ(counted_watcher.screens, each_watcher.screens) << "run " << run;
        begin_pass();
      }
    }
  }
}

}  // namespace
}  // namespace kx::news
