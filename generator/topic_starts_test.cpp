#include "generator/topic_starts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <set>
#include <string>

#include "generator/testing/memory_file_system.h"

namespace kx::news {
namespace {

using testing::MemoryFileSystem;

constexpr std::uint64_t kNone = TopicStarts::kNone;

std::uint64_t after(const std::string& source, std::uint64_t from, std::size_t chunk = 1 << 20) {
  MemoryFileSystem files;
  files.add_file("news.txt", source);
  files.set_read_chunk(chunk);
  Opened<InputFile> stored = files.open_for_reading("news.txt");
  IoStatus status;
  TopicStarts starts(*stored.file, status);
  const std::uint64_t found = starts.after(from);
  EXPECT_EQ(status.pending(), 0);
  return found;
}

TEST(TopicStarts, BehindASeparatorWhoseLineBeforeHasText) {
  const std::string long_line(10000, 'a');
  struct Case {
    std::string source;
    std::uint64_t from;
    std::uint64_t found;
  } cases[] = {
      {"x\r\na\r\n/***/\r\nb\r\n", 0, 13},
      {"x\ra\r\r\n\n/***/\nb", 0, 13},         // empty lines between
      {"a\r\n/***/\r\nb", 0, kNone},           // the line at from tells nothing
      {"a\r\n/***/\r\nb", 2, kNone},           // from at the LF of a CR LF
      {"x\r\n/***/\r\n/***/\r\nb", 0, kNone},  // a separator behind a separator
      {"x\r\n/***/\r\n\r\n/***/\r\nb", 0, kNone},
      {"x\r\na\r\n/***/ \r\n/***/\r\nb", 0, 21},  // "/***/ " is text
      {"x\r\na\r\n /***/\r\n/***/\nb", 0, 20},
      {"x\r\na\r\n/***/\r\n", 0, 13},   // the file's end
      {"x\r\na\r\n/***/\r", 0, kNone},  // an LF might follow
      {"x\r\na\r\n/***/\rb", 0, 12},
      {"x\r\na\r\n/***/\n\rb", 0, 12},         // LF CR is two line ends
      {"x\r\na\x1A\r\n/***/\r\nb", 0, kNone},  // the text ended
      {"x\r\n" + long_line + "\r\n/***/\r\nb", 0, 10012},
      {"x\r\na\r\n/***/\r\nb\r\n/***/\r\nc", 8, 23},
      {"", 0, kNone},
      {"x\r\na\r\n/***/\r\nb", 40, kNone},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20})
      EXPECT_EQ(after(c.source, c.from, chunk), c.found)
          << ::testing::PrintToString(c.source) << " from " << c.from << " in reads of " << chunk;
  }
}

TEST(TopicStarts, AFailedReadEndsTheSearch) {
  MemoryFileSystem files;
  files.add_file("news.txt", "x\r\na\r\n/***/\r\nb");
  Opened<InputFile> stored = files.open_for_reading("news.txt");
  files.fail_when("read at news.txt", EIO);
  IoStatus status;
  TopicStarts starts(*stored.file, status);
  EXPECT_EQ(starts.after(0), kNone);
  EXPECT_EQ(status.pending(), EIO);
}

// The places where one pass in turn begins each topic, by the rules of the
// source and the topic reader written out plainly.
std::set<std::uint64_t> topic_starts_in_turn(const std::string& source) {
  struct Line {
    std::string text;
    std::uint64_t next;  // where the line behind it starts
  };
  std::vector<Line> lines;
  for (std::size_t at = 0; at < source.size() && source[at] != '\x1A';) {
    const std::size_t stop = source.find_first_of(std::string("\r\n\x1A", 3), at);
    if (stop == std::string::npos) {
      lines.push_back({source.substr(at), source.size()});
      break;
    }
    std::size_t next = stop;
    if (source[stop] != '\x1A') next = stop + (source.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
    lines.push_back({source.substr(at, stop - at), next});
    at = next;
  }
  std::set<std::uint64_t> starts{0};
  for (std::size_t i = 0; i < lines.size();) {
    while (i < lines.size() && lines[i].text.empty()) ++i;  // to the date line
    if (i++ >= lines.size()) break;
    while (i < lines.size() && lines[i].text.empty()) ++i;  // to the title line
    if (i >= lines.size()) break;
    if (lines[i].text != "/***/") {
      for (++i; i < lines.size() && lines[i].text != "/***/";) ++i;
      if (i >= lines.size()) break;
    }
    starts.insert(lines[i++].next);
  }
  return starts;
}

// Sources with topics of every kind: empty lines in front, a separator for
// a date or a title, no body, CR and LF alone. Wherever the search starts,
// it finds a place where one pass in turn begins a topic.
TEST(TopicStarts, EachPlaceFoundIsWhereThePassBeginsATopic) {
  std::mt19937 random(1994);
  const char* const line_ends[] = {"\r\n", "\n", "\r"};
  for (int round = 0; round < 100; ++round) {
    std::string source;
    while (source.size() < 600) {
      const auto end = [&] { return line_ends[random() % 3]; };
      for (int empty = random() % 3; empty > 0; --empty) source += end();
      source += random() % 4 ? "1.5.94" : "/***/";
      source += end();
      if (random() % 5 == 0) source += end();
      source += random() % 4 ? "Titel" : "/***/";
      source += end();
      for (int line = random() % 4; line > 0; --line) {
        source += random() % 3 ? "Text" : "";
        source += end();
      }
      if (random() % 4) source += std::string("/***/") + end();
    }
    const std::set<std::uint64_t> starts = topic_starts_in_turn(source);
    MemoryFileSystem files;
    files.add_file("news.txt", source);
    Opened<InputFile> stored = files.open_for_reading("news.txt");
    IoStatus status;
    TopicStarts finder(*stored.file, status);
    for (std::uint64_t from = 0; from <= source.size(); ++from) {
      const std::uint64_t found = finder.after(from);
      if (found == kNone) continue;
      EXPECT_GE(found, from);
      EXPECT_EQ(starts.count(found), 1u)
          << ::testing::PrintToString(source) << " from " << from << " found " << found;
    }
  }
}

}  // namespace
}  // namespace kx::news
