/*
 * Checks that a source splits bytes into lines the same way however its reads cut them. Lines are
 * taken from a file in memory until at_end, which also turns true on a failure, so the pending
 * status has to tell the two apart. Fixed cases cover line ends, the 0x1A byte, positions and
 * failures; random text is held against lines_literally, a plain second statement of the rule.
 */
#include "generator/source_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "generator/testing/memory_file_system.h"
#include "testing/vector_paths.h"

namespace kx::news {
namespace {

using testing::MemoryFileSystem;

std::vector<std::string> read_all_lines(std::string_view bytes, std::size_t chunk) {
  MemoryFileSystem files;
  files.add_file("in", std::string(bytes));
  files.set_read_chunk(chunk);
  IoStatus status;
  SourceFile source(files.open_for_reading("in").file, status);
  std::vector<std::string> lines;
  Line line;
  while (!source.at_end()) {
    source.read_line(line);
    lines.emplace_back(line.view());
  }
  // A failed read would end the loop early too, so a short list must not pass for the whole file.
  EXPECT_EQ(status.pending(), 0);
  return lines;
}

TEST(SourceFile, LineEndsEndOfTextAndLongLines) {
  using Lines = std::vector<std::string>;
  // The three b's lie past the 255 kept characters: they are dropped, and the next line still
  // starts behind the CR LF.
  std::string long_line = std::string(255, 'a') + "bbb";
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\rtwo\nthree", {"one", "two", "three"}},
      {"one\n\rtwo", {"one", "", "two"}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\n\x1A"
       "b\r\n",
       {"a"}},
      {"ab\x1A"
       "cd",
       {"ab"}},
      {"\x1A", {}},
      {long_line + "\r\nnext", {std::string(255, 'a'), "next"}},
      {std::string(300, 'x'), {std::string(255, 'x')}},
  };
  for (const Case& c : cases) {
    // Byte by byte too: a CR LF split between two reads is still one line end.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20})
      EXPECT_EQ(read_all_lines(c.bytes, chunk), c.lines) << "chunk " << chunk;
  }
}

TEST(SourceFile, RewindReadsTheSameLinesAgain) {
  MemoryFileSystem files;
  files.add_file("in",
                 "a\r\nb\x1A"
                 "c");
  IoStatus status;
  SourceFile source(files.open_for_reading("in").file, status);
  Line line;
  for (int pass = 0; pass < 2; ++pass) {
    std::string seen;
    while (!source.at_end()) {
      source.read_line(line);
      seen.append(line.view()).push_back('|');
    }
    // The b has no line end of its own: 0x1A ends it, and the c behind that byte is not seen in
    // either pass.
    EXPECT_EQ(seen, "a|b|");
    source.rewind();
  }
}

// The position counts every byte in front of the next line, line ends
// (CR LF as one) included, across reads and after a rewind; a part from one
// position to another reads the same lines as the source did between them.
TEST(SourceFile, PositionsAndPartsBetweenThem) {
  const std::string bytes = "one\r\ntwo\rthree\n\r\n" + std::string(300, 'x') + "\r\nlast";
  for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{5}}) {
    MemoryFileSystem files;
    files.add_file("in", bytes);
    files.set_read_chunk(chunk);
    IoStatus status;
    SourceFile source(files.open_for_reading("in").file, status);
    ASSERT_EQ(source.shared_size(), bytes.size());
    std::vector<std::uint64_t> positions{source.position()};
    std::vector<std::string> lines;
    Line line;
    while (!source.at_end()) {
      source.read_line(line);
      lines.emplace_back(line.view());
      positions.push_back(source.position());
    }
    // The line of 300 x's counts in full although it keeps only 255: 17 + 300 + 2 = 319. The last
    // line has no line end, so 319 + 4 = 323.
    EXPECT_EQ(positions, (std::vector<std::uint64_t>{0, 5, 9, 15, 17, 319, 323})) << chunk;
    SourceFile part = source.part(positions[1], positions[4]);
    std::vector<std::string> in_part;
    while (!part.at_end()) {
      part.read_line(line);
      in_part.emplace_back(line.view());
    }
    EXPECT_EQ(in_part, std::vector<std::string>(lines.begin() + 1, lines.begin() + 4)) << chunk;
    source.rewind();
    EXPECT_EQ(source.position(), 0u);
    EXPECT_EQ(status.pending(), 0);
  }
}

TEST(SourceFile, AFailedReadLeavesTheErrorPendingAndEndsTheSource) {
  MemoryFileSystem files;
  files.add_file("in", "first\r\nsecond\r\n");
  files.set_read_chunk(7);
  files.fail_when("read in", EIO);
  IoStatus status;
  SourceFile source(files.open_for_reading("in").file, status);
  // at_end needs a first byte, so it makes the read that fails; the file itself is not empty.
  EXPECT_TRUE(source.at_end());
  EXPECT_EQ(status.pending(), EIO);
  Line line{"left over"};
  source.read_line(line);
  EXPECT_TRUE(line.empty());
  std::size_t operations = files.operations().size();
  source.rewind();
  source.close();
  EXPECT_EQ(files.operations().size(), operations) << "nothing reaches the file while pending";
  EXPECT_EQ(guard(status, "reading"), (IoFailure{EIO, "reading"}));
}

// The lines of a text literally: CR, CR LF or LF end a line, 0x1A ends the
// text, a line keeps 255 characters.
std::vector<std::string> lines_literally(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
    lines.emplace_back(bytes.substr(0, std::min(end, std::size_t{255})));
    // One byte for the line end, none when the text runs out without one, which then empties bytes
    // and ends the loop.
    std::size_t next = end + (end < bytes.size());
    if (end < bytes.size() && bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
      ++next;
    bytes.remove_prefix(next);
  }
  return lines;
}

class SourceLines : public kx::testing::OnEveryVectorPath {};
KX_ON_EVERY_VECTOR_PATH(SourceLines);

// Lines of every length around the blocks the scans take, line ends cut by
// reads, and the lines handed out in place as the passes take them.
TEST_P(SourceLines, AsTheLiteralRuleSplitsThem) {
  std::mt19937 random(1994);
  for (int i = 0; i < 60; ++i) {
    std::string bytes;
    while (bytes.size() < 20000) {
      // About two lines in three stay below 140 characters; the others may reach 399, past the 255
      // a line keeps.
      const std::size_t length = random() % 3 ? random() % 140 : random() % 400;
      // None of these five bytes ends a line, so every CR and LF comes from the list below.
      for (std::size_t k = 0; k < length; ++k) bytes.push_back("ab @\xC4"[random() % 5]);
      // The last two entries hold two line ends each, LF and CR or CR and CR LF, with an empty
      // line in between.
      bytes += std::vector<std::string>{"\r\n", "\r", "\n", "\n\r", "\r\r\n"}[random() % 5];
    }
    if (i % 10 == 0) bytes[random() % bytes.size()] = '\x1A';
    // Reads of 1 byte send every line through the copy at the buffer's end; 65536 takes the whole
    // source in one read, so that lines can be handed out in place.
    const std::size_t chunk = std::vector<std::size_t>{1, 63, 64, 4096, 65536}[i % 5];
    MemoryFileSystem files;
    files.add_file("in", bytes);
    files.set_read_chunk(chunk);
    IoStatus status;
    SourceFile source(files.open_for_reading("in").file, status);
    std::vector<std::string> lines;
    while (!source.at_end()) lines.emplace_back(source.next_line().text);
    ASSERT_EQ(lines, lines_literally(bytes)) << "source " << i << ", reads of " << chunk;
    EXPECT_EQ(read_all_lines(bytes, chunk), lines_literally(bytes));
  }
}

}  // namespace
}  // namespace kx::news
