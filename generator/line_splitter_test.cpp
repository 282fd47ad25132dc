/*
 * Checks LineSplitter against a plain byte-by-byte reading of the same text. One helper feeds the
 * splitter in pieces, the other reads through SourceFile and works out the marks itself; both give
 * Seen values, which are compared whole. Random texts cover short lines, and a separate test
 * covers lines longer than the splitter keeps.
 */
#include "generator/line_splitter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "generator/source_file.h"
#include "generator/testing/memory_file_system.h"
#include "testing/vector_paths.h"

namespace kx::news {
namespace {

struct Seen {
  // A copy, since the text of a SplitLine is valid only during the call that hands it over.
  std::string text;
  bool whole, at_sign, control, high;
  std::size_t first_high;
  bool two_byte_utf8;
  std::size_t continuations;
  bool operator==(const Seen&) const = default;
};

// The lines of bytes handed in pieces of chunk bytes, numbered in order.
std::vector<Seen> split(std::string_view bytes, std::size_t chunk) {
  LineSplitter splitter;
  std::vector<Seen> lines;
  auto take = [&](const SplitLine& line) {
    EXPECT_EQ(line.number, lines.size() + 1);
    lines.push_back({std::string(line.text), line.whole, line.at_sign, line.control, line.high,
                     line.high ? line.first_high : 0, line.two_byte_utf8, line.continuations});
  };
  // chunk must not be 0, or at would never advance.
  for (std::size_t at = 0; at < bytes.size(); at += chunk)
    splitter.feed(bytes.substr(at, chunk), take);
  splitter.finish(take);
  return lines;
}

// What the passes read, and what the line holds.
std::vector<Seen> read_as_passes_do(std::string_view bytes) {
  testing::MemoryFileSystem files;
  files.add_file("in", std::string(bytes));
  IoStatus status;
  SourceFile source(files.open_for_reading("in").file, status);
  std::vector<Seen> lines;
  Line line;
  while (!source.at_end()) {
    source.read_line(line);
    const std::string_view text = line.view();
    // whole can be set outright: the longest random text has 299 + 149 + 2 + 1 = 451 bytes, far
    // below kKept.
    Seen seen{std::string(text), true, false, false, false, 0, true, 0};
    auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned char byte = byte_at(i);
      seen.at_sign = seen.at_sign || byte == '@';
      seen.control = seen.control || byte < 0x20 || byte == 0x7F;
      if (byte >= 0x80 && !seen.high) {
        seen.high = true;
        seen.first_high = i;
      }
      seen.continuations += byte >= 0x80 && byte <= 0xBF;
    }
    // A lead and its continuing byte are skipped as a pair, so C3 BC passes, while a lone BC, an
    // E2 or a C3 at the line's end clears the mark.
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (byte_at(i) < 0x80) continue;
      if (byte_at(i) >= 0xC2 && byte_at(i) <= 0xDF && i + 1 < text.size() &&
          byte_at(i + 1) >= 0x80 && byte_at(i + 1) <= 0xBF)
        ++i;
      else
        seen.two_byte_utf8 = false;
    }
    lines.push_back(seen);
  }
  return lines;
}

class LineSplitterOnEveryPath : public kx::testing::OnEveryVectorPath {};
KX_ON_EVERY_VECTOR_PATH(LineSplitterOnEveryPath);

// Random texts of the bytes that matter, in pieces of every kind: the lines
// are those that SourceFile reads (lines of up to 255 bytes), with what each
// holds.
TEST_P(LineSplitterOnEveryPath, SplitsAsTheSourceFileReads) {
  std::mt19937 random(23);
  const std::string alphabet = "ab @_\t\x1B\x7F\x81\xC3\xBC\xC3\xBC\xE2\xC1\r\n\r\n";
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 300);
    for (int i = 0; i < length; ++i) text.push_back(alphabet[random() % alphabet.size()]);
    if (round % 5 == 0) text += std::string(random() % 150, 'x') + "\r\n";
    if (round % 7 == 0) text.insert(random() % (text.size() + 1), "\x1A");
    const std::vector<Seen> expected = read_as_passes_do(text);
    // Pieces of 1 part every CR LF and every two-byte character; 33 leaves one byte behind a block
    // of 32 for the bytewise loop. The last size hands over the text at once and is not 0 even for
    // an empty text.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{33}, text.size() + 1})
      ASSERT_EQ(split(text, chunk), expected) << "round " << round << ", chunk " << chunk;
  }
}

TEST(LineSplitter, KeepsTheFirstBytesOfALongLine) {
  const std::string line(LineSplitter::kKept + 10, 'x');
  // In pieces of 100 the line of 4106 bytes is gathered in the splitter's buffer, which fills up
  // within the 41st piece; in one piece it is cut straight from the input. The second line has no
  // line end, so finish() hands it out.
  for (std::size_t chunk : {std::size_t{100}, std::size_t{1} << 20}) {
    const std::vector<Seen> lines = split(line + "\r\n\xC3\xBC", chunk);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text.size(), LineSplitter::kKept);
    EXPECT_FALSE(lines[0].whole);
    EXPECT_TRUE(lines[1].whole);
    EXPECT_TRUE(lines[1].high);
  }
}

}  // namespace
}  // namespace kx::news
