/*
 * Runs parse_command_line over a table of word lists and compares each outcome, then looks at the
 * opening words of the help and version texts.
 */
#include "generator/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::news {
namespace {

TEST(CommandLine, OnlyHelpVersionAndCheckAreAnsweredEverythingElseRuns) {
  struct Case {
    std::vector<const char*> words;
    Request request;
  };
  const Case cases[] = {
      {{}, Request::Run},
      // Batch files of boards pass arguments of their own.
      {{"/B", "NEWS.TXT", "%1"}, Request::Run},
      {{"--helpme", "-help", "-v"}, Request::Run},
      {{"--help"}, Request::Help},
      {{"-h"}, Request::Help},
      {{"anything", "--version"}, Request::Version},
      {{"--version", "--help"}, Request::Version},
      {{nullptr, "--help"}, Request::Help},
      {{"/B", "--check"}, Request::Check},
      {{"--check", "--help"}, Request::Check},
      {{"-check", "--checks"}, Request::Run},
  };
  for (const Case& c : cases) {
    // The number of words is printed on a failure as a hint to the row; several rows share a
    // count.
    EXPECT_EQ(parse_command_line(c.words), c.request) << c.words.size();
  }
  EXPECT_TRUE(usage_text().starts_with("Usage: kx-news"));
  // Holds only while kVersion begins with 1 and a dot.
  EXPECT_TRUE(version_text().starts_with("kx-news 1."));
}

}  // namespace
}  // namespace kx::news
