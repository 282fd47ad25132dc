#include "generator/deferred_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "generator/console.h"
#include "generator/console_progress.h"

namespace kx::news {
namespace {

// Steps of a pass: true for a body line, false for a step that wrote none.
using Steps = std::vector<bool>;

// Runs of steps without a line of every length around the console's room,
// between runs of lines of one and more.
Steps random_steps(std::mt19937& random) {
  Steps steps;
  for (int run = 0; run < 400; ++run) {
    const int lines = random() % 3 == 0 ? 0 : static_cast<int>(random() % 70) + 1;
    steps.insert(steps.end(), lines, true);
    const int feeds =
        random() % 4 ? static_cast<int>(random() % 3) : static_cast<int>(random() % 40);
    steps.insert(steps.end(), feeds, false);
  }
  return steps;
}

// The console after an ASCII pass of lines, a few line feeds, then the ANSI
// pass of steps: told at once, or kept and told once the first is shown.
std::string console_after(const Steps& steps, int rows, bool deferred) {
  Console console(rows);
  console.write_line("KX-NEWS version 1.50");
  {
    ConsoleProgress progress(console);
    {
      LineCounter<ConsoleProgress> ascii(progress, BulletinMode::Ascii);
      ascii.body_lines(5);
      ascii.line_feed();
      ascii.line_feed();
    }
    if (!deferred) {
      LineCounter<ConsoleProgress> ansi(progress, BulletinMode::Ansi);
      for (bool line : steps) line ? ansi.body_line() : ansi.line_feed();
    } else {
      DeferredLines kept(progress.quiet_feeds(BulletinMode::Ansi));
      // Added a range at a time on another thread while the display takes
      // them.
      std::thread pass([&] {
        LineRuns range;
        for (std::size_t i = 0; i < steps.size(); ++i) {
          steps[i] ? range.body_line() : range.line_feed();
          if (i % 97 == 96) {
            kept.add(range);
            range.clear();
          }
        }
        kept.add(range);
        kept.end();
      });
      LineCounter<ConsoleProgress> ansi(progress, BulletinMode::Ansi);
      kept.tell_until_end(ansi);
      pass.join();
    }
  }
  console.write_line("Programmende");
  return console.text() + std::to_string(console.cursor_row());
}

// The line feeds left out between two lines change nothing on the console,
// whatever its rows: those that scroll it are kept, of every number.
TEST(DeferredLines, WhatIsLeftOutChangesNothingOnTheConsole) {
  std::mt19937 random(1994);
  for (int rows : {25, 12, 9, 8, 7, 3}) {
    for (int feeds = 0; feeds <= 30; ++feeds) {
      Steps steps(2, true);
      steps.insert(steps.end(), feeds, false);
      steps.insert(steps.end(), {true, true, false});
      EXPECT_EQ(console_after(steps, rows, true), console_after(steps, rows, false))
          << rows << " rows, " << feeds << " feeds";
    }
    for (int round = 0; round < 4; ++round) {
      const Steps steps = random_steps(random);
      EXPECT_EQ(console_after(steps, rows, true), console_after(steps, rows, false)) << rows;
    }
  }
}

class RecordingProgress final : public Progress {
 public:
  void show_progress(BulletinMode, std::uint32_t count) override {
    calls.push_back(std::to_string(count));
  }
  void progress_line_feed() override { calls.push_back("feed"); }
  std::vector<std::string> calls;
};

// Where every line feed counts, each call comes as it went in.
TEST(DeferredLines, WithoutQuietFeedsEveryCallIsKept) {
  std::mt19937 random(2026);
  const Steps steps = random_steps(random);
  RecordingProgress direct;
  {
    LineCounter<RecordingProgress> lines(direct, BulletinMode::Ansi);
    for (bool line : steps) line ? lines.body_line() : lines.line_feed();
  }
  DeferredLines kept(0);
  LineRuns all;
  for (bool line : steps) line ? all.body_line() : all.line_feed();
  kept.add(all);
  kept.end();
  RecordingProgress told;
  LineCounter<RecordingProgress> lines(told, BulletinMode::Ansi);
  kept.tell_until_end(lines);
  EXPECT_EQ(told.calls, direct.calls);
}

}  // namespace
}  // namespace kx::news
