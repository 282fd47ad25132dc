#include "generator/source_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "generator/testing/memory_file_system.h"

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
  EXPECT_EQ(status.pending(), 0);
  return lines;
}

TEST(SourceFile, LineEndsEndOfTextAndLongLines) {
  using Lines = std::vector<std::string>;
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
    EXPECT_EQ(seen, "a|b|");
    source.rewind();
  }
}

TEST(SourceFile, AFailedReadLeavesTheErrorPendingAndEndsTheSource) {
  MemoryFileSystem files;
  files.add_file("in", "first\r\nsecond\r\n");
  files.set_read_chunk(7);
  files.fail_when("read in", EIO);
  IoStatus status;
  SourceFile source(files.open_for_reading("in").file, status);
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

}  // namespace
}  // namespace kx::news
