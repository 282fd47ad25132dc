/*
 * Writes small display files into a scratch folder and checks what screen_of_display_file makes of
 * them: the exact terminal bytes for files that can be drawn, the exact message for paths that
 * cannot. Each case gives the whole result, so an extra or lost byte fails it.
 */
#include "preview/display_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/files.h"

namespace kx::preview {
namespace {

// Opens the screen of each case in the table below; a screen that received nothing lacks even
// this.
constexpr std::string_view kPlain = "\x1B[0;37;40m";

TEST(ScreenOfDisplayFile, HostCodesAreHandledAsPexHostHandlesThem) {
  // The text with 0x81 is split because the c after it is a hex digit and would be read into the
  // escape.
  struct Case {
    std::string_view what;
    std::string file;
    // Without the leading kPlain, which the comparison adds. After a clear the screen starts again
    // with the colours and then the cursor move home; the black background set before the ANSI
    // clear is already part of kPlain.
    std::string screen;
  } cases[] = {
      {"plain text", "eins\r\nzwei\r\n", "eins\r\nzwei\r\n"},
      {"0x0C clears the screen, 0x02 in front is dropped", "alt\r\n\x02\x0C\r\n  Titel\r\n",
       "\x1B[H\r\n  Titel\r\n"},
      {"0x01 waits and shows nothing",
       "[ENTER] dr\x81"
       "cken\x01\r\n",
       "[ENTER] dr\x81"
       "cken\r\n"},
      {"0x1A ends the file",
       "sichtbar\x1A"
       "SAUCE00 unsichtbar",
       "sichtbar"},
      {"an ANSI clear keeps the colours in force before it",
       "\x1B[40m\x1B[2J\x1B[1;34m\xDA\xC4\xBF\r\n", "\x1B[H\x1B[1;34m\xDA\xC4\xBF\r\n"},
      {"a file of host codes only", "\x02\x0C\x01", "\x1B[H"},
  };
  kx::testing::ScratchFolder folder;
  for (const Case& c : cases) {
    auto screen = screen_of_display_file(folder.write("News.Ans", c.file).string());
    ASSERT_TRUE(screen) << c.what << ": " << screen.error();
    EXPECT_EQ(screen.value(), std::string(kPlain) + c.screen) << c.what;
  }
  // Nothing that reaches the screen at all: an empty screen.
  EXPECT_EQ(screen_of_display_file(folder.write("codes.ans", "\x02\x01\x1A").string()).value(), "");
}

TEST(ScreenOfDisplayFile, WhatIsNoDisplayFileGetsAClearMessage) {
  kx::testing::ScratchFolder folder;
  const std::string base = folder.folder();
  folder.write("empty.ans", "");
  std::filesystem::create_directory(base + "folder.ans");
  // The FIFO has no writer, so a plain blocking open for reading would hang the test here.
  ASSERT_EQ(::mkfifo((base + "fifo.ans").c_str(), 0644), 0);
  // Larger than kx-preview draws, without taking the disk's room.
  folder.write("huge.ans", "x");
  ASSERT_EQ(::truncate((base + "huge.ans").c_str(), kMostDisplayBytes + 1), 0);
  folder.write("just-small-enough.ans", "x");
  // The limit itself is still accepted: 8388608 bytes are drawn, and one more is refused.
  ASSERT_EQ(::truncate((base + "just-small-enough.ans").c_str(), kMostDisplayBytes), 0);
  struct Case {
    std::string name;
    std::string message;
  } cases[] = {
      {"missing.ans", "No such file or directory"},
      {"missing/News.Ans", "No such file or directory"},
      {"empty.ans", "is empty"},
      {"folder.ans", "is a folder, not a display file"},
      {"fifo.ans", "is not a regular file"},
      {"huge.ans", "is larger than the 8 MiB that kx-preview draws"},
  };
  for (const Case& c : cases) {
    auto screen = screen_of_display_file(base + c.name);
    ASSERT_FALSE(screen) << c.name;
    EXPECT_EQ(screen.error(), c.message) << c.name;
  }
  EXPECT_TRUE(screen_of_display_file(base + "just-small-enough.ans"));
}

}  // namespace
}  // namespace kx::preview
