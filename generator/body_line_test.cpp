#include "generator/body_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "generator/bounded_text.h"
#include "generator/testing/body_lines.h"
#include "generator/testing/string_sink.h"
#include "testing/vector_paths.h"

namespace kx::news {
namespace {

using testing::remove_markers;
using testing::StringSink;
using testing::write_plain_body_line;
using testing::write_unmarked_body_line;

// The line in a buffer with padding behind it that looks like more text,
// markers included, as the source's buffer holds the next lines.
struct Padded {
  explicit Padded(std::string_view line) : bytes(std::string(line) + std::string(200, '@')) {
    for (std::size_t i = line.size() + 1; i < bytes.size(); i += 2) bytes[i] = '_';
  }
  PaddedLine line() const { return {{bytes.data(), bytes.size() - 200}}; }
  std::string bytes;
};

// The plain rule carried out literally: the first marker deleted again and
// again, then indent and line cut to 255 characters.
std::string plain_literally(std::string_view body_line) {
  Line line{body_line};
  for (std::size_t at; (at = line.view().find("@_")) != std::string_view::npos;) line.erase(at, 2);
  Line written{"  "};
  written.append(line);
  return std::string(written.view()) + "\r\n";
}

std::string random_line(std::mt19937& random, std::string_view alphabet) {
  std::string line(random() % 300, ' ');
  for (char& c : line) c = alphabet[random() % alphabet.size()];
  return line;
}

class BodyLine : public kx::testing::OnEveryVectorPath {};
KX_ON_EVERY_VECTOR_PATH(BodyLine);

TEST_P(BodyLine, MarkersLeaveAsciiLinesAsTheLiteralRuleRemovesThem) {
  std::mt19937 random(1994);
  for (int i = 0; i < 3000; ++i) {
    // Markers, their halves and joined ones ("@@__") in every mix.
    const std::string body = random_line(random, i % 3 ? "@_a@_ @@__x" : "aB@_ \x84");
    StringSink sink;
    write_plain_body_line(Padded(body).line(), sink);
    ASSERT_EQ(sink.bytes, plain_literally(body)) << "body line \"" << body << "\"";
  }
  for (const char* body : {"@@__", "a@__", "@_@_", "@@_@__", "x@", "@", "_", ""}) {
    StringSink sink;
    write_plain_body_line(Padded(body).line(), sink);
    EXPECT_EQ(sink.bytes, plain_literally(body)) << body;
  }
}

// Lines of up to 130 characters with a few markers anywhere, now and then
// with "@" or "_" beside them, as most marked lines are.
TEST_P(BodyLine, AFewMarkersLeaveAsTheLiteralRuleRemovesThem) {
  std::mt19937 random(2446);
  for (int i = 0; i < 20000; ++i) {
    std::string body = random_line(random, "ab x").substr(0, random() % 131);
    for (unsigned marker = random() % 4; marker > 0 && !body.empty(); --marker) {
      const std::size_t at = random() % (body.size() + 1);
      const char* const insert[] = {"@_", "@_", "@_", "@@_", "@__", "@_@_", "@@__", "@"};
      body.insert(at, insert[random() % 8]);
    }
    StringSink sink;
    write_plain_body_line(Padded(body).line(), sink);
    ASSERT_EQ(sink.bytes, plain_literally(body)) << "body line \"" << body << "\"";
    // Into a text that holds nothing of the line yet, with "_" behind the
    // line, which completes no marker.
    std::string text(512, '#');
    const std::string padded = body + std::string(200, '_');
    text.resize(remove_markers(
        std::string_view(padded).substr(0, std::min(body.size(), Line::capacity)), text.data()));
    ASSERT_EQ("  " + text + "\r\n", plain_literally(body)) << "body line \"" << body << "\"";
  }
}

TEST_P(BodyLine, AnUnmarkedLineStandsAsItIs) {
  std::mt19937 random(1995);
  for (int i = 0; i < 3000; ++i) {
    const std::string body = random_line(random, "ab@ _\xC4");
    StringSink sink;
    const bool written = write_unmarked_body_line(Padded(body).line(), sink);
    const bool marked = body.substr(0, Line::capacity).find("@_") != std::string::npos;
    ASSERT_EQ(written, !marked) << "body line \"" << body << "\"";
    ASSERT_EQ(sink.bytes, marked ? "" : plain_literally(body)) << "body line \"" << body << "\"";
  }
}

}  // namespace
}  // namespace kx::news
