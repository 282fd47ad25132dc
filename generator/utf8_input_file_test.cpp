/*
 * Checks Utf8InputFile over files held in memory: the text that comes out, a second reading after
 * a rewind, and errors of the wrapped file. open_utf8() wraps a file and read_all() drains it, so
 * the cases can vary both the chunk of the file system and the room given to a read.
 */
#include "generator/utf8_input_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "generator/testing/memory_file_system.h"

namespace kx::news {
namespace {

using testing::MemoryFileSystem;

std::unique_ptr<InputFile> open_utf8(MemoryFileSystem& files, std::string_view name) {
  Opened<InputFile> opened = Utf8InputFile::wrap(files.open_for_reading(name).file);
  EXPECT_EQ(opened.error, 0);
  return std::move(opened.file);
}

std::string read_all(InputFile& file, std::size_t capacity) {
  std::string out;
  std::string buffer(capacity, '\0');
  for (;;) {
    ReadResult got = file.read(buffer.data(), capacity);
    EXPECT_EQ(got.error, 0);
    // Only a size of 0 ends the text; a read shorter than capacity does not.
    if (got.error || got.size == 0) return out;
    EXPECT_LE(got.size, capacity);
    out.append(buffer.data(), got.size);
  }
}

TEST(Utf8InputFile, TheMarkAtTheStartIsSkippedAndOnlyThere) {
  // A second mark is an ordinary character that code page 437 lacks, hence '?'. EF BB alone is no
  // whole mark, so both bytes stand for themselves.
  struct Case {
    std::string bytes;
    std::string cp437;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "12.05.94\r\n",
       "12.05.94\r\n"},
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "a",
       "?a"},
      {"a\xEF\xBB\xBF", "a?"},
      {"\xEF\xBB", "\xEF\xBB"},
      {"\xEF\xBB"
       "x",
       "\xEF\xBB"
       "x"},
      {"", ""},
      {"K\xC3\xB6ln\r\n\x1A"
       "danach",
       "K\x94ln\r\n\x1A"
       "danach"},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20}) {
      for (std::size_t capacity : {std::size_t{1}, std::size_t{64 * 1024}}) {
        MemoryFileSystem files;
        files.add_file("news.txt", c.bytes);
        files.set_read_chunk(chunk);
        auto file = open_utf8(files, "news.txt");
        EXPECT_EQ(read_all(*file, capacity), c.cp437)
            << ::testing::PrintToString(c.bytes) << " chunk " << chunk << " capacity " << capacity;
      }
    }
  }
}

TEST(Utf8InputFile, RewindReadsTheSameTextAgainWithoutItsMark) {
  MemoryFileSystem files;
  files.add_file("news.txt",
                 "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                 "e");
  // Chunks of three give the mark, then "Gr" with 0xC3, then BC C3 9F, so the first umlaut is
  // completed only by a later refill.
  files.set_read_chunk(3);
  auto file = open_utf8(files, "news.txt");
  EXPECT_EQ(read_all(*file, 2),
            "Gr\x81\xE1"
            "e");
  // If ended_ stayed set the second text would be empty; if at_file_start_ stayed false it would
  // begin with '?'.
  ASSERT_EQ(file->rewind(), 0);
  EXPECT_EQ(read_all(*file, 100),
            "Gr\x81\xE1"
            "e");
  EXPECT_EQ(file->close(), 0);
}

TEST(Utf8InputFile, FailuresOfTheFileComeThrough) {
  for (std::string entry : {"read news.txt", "rewind news.txt", "close news.txt"}) {
    MemoryFileSystem files;
    files.add_file("news.txt", "K\xC3\xB6ln");
    files.fail_when(entry, EIO);
    // Wrapping neither reads, rewinds nor closes the file, so the failure first shows in the call
    // below.
    auto file = open_utf8(files, "news.txt");
    char buffer[16];
    const int error = entry.starts_with("read")     ? file->read(buffer, sizeof buffer).error
                      : entry.starts_with("rewind") ? file->rewind()
                                                    : file->close();
    EXPECT_EQ(error, EIO) << entry;
  }
}

}  // namespace
}  // namespace kx::news
