/*
 * Drives show_news_screen against a recording host and compares the whole call sequence, so a
 * missing, extra or reordered call fails. A table maps verdict, call count, question mode and
 * answer to one of four paths, and expected_calls spells out the calls of each path.
 */
#include "plugin/news_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/testing/recording_host.h"
#include "plugin/title_screen.h"

namespace kx::nd {
namespace {

using testing::Call;
using testing::RecordingHost;
namespace call = testing::call;

constexpr std::string_view kName = "Erika Mustermann";
constexpr std::string_view kPause = "\n\r\x07  Weiter mit <Enter>\t";
constexpr std::string_view kQuestion =
    "\x07  Keine Neuigkeiten seit Deinem letzten Login. Trotzdem anzeigen ?";

// Recorded from draw_title_screen itself, so the tests fix where the title appears and with which
// name, not how it looks.
std::vector<Call> title_screen() {
  RecordingHost host;
  draw_title_screen(host, kName);
  return host.calls();
}

std::vector<Call> joined(std::vector<Call> a, const std::vector<Call>& b,
                         const std::vector<Call>& c = {}) {
  a.insert(a.end(), b.begin(), b.end());
  a.insert(a.end(), c.begin(), c.end());
  return a;
}

enum class Path { kNews, kQuiet, kAskedNo, kAskedYes };

std::vector<Call> expected_calls(Path path) {
  // Every path clears the screen first. After that it ends in either show_file or exit(), not
  // both.
  const std::vector<Call> clear = {call::print("\x0C")};
  switch (path) {
    case Path::kNews:
      return joined(clear, title_screen(), {call::print(kPause), call::show_file("News")});
    case Path::kQuiet:
      return joined(clear, {call::exit()});
    case Path::kAskedNo:
      return joined(
          clear, title_screen(),
          {call::print(kQuestion), call::ask_yes_no(), call::print("\n\r"), call::exit()});
    case Path::kAskedYes:
      return joined(clear, title_screen(),
                    {call::print(kQuestion), call::ask_yes_no(), call::print("\n\r"),
                     call::show_file("News")});
  }
  return {};
}

struct Decision {
  const char* what;
  std::int16_t verdict;
  std::uint32_t call_count;
  const char* question_mode;
  unsigned char answer;
  Path path;
};

// gtest finds this overload by argument type and prints the text instead of the struct's raw
// bytes.
void PrintTo(const Decision& c, std::ostream* out) { *out << c.what; }

class ShowNewsScreen : public ::testing::TestWithParam<Decision> {};

TEST_P(ShowNewsScreen, TakesItsPath) {
  const Decision& d = GetParam();
  RecordingHost host;
  host.set_user_name(kName);
  host.set_call_count(d.call_count);
  host.answer = d.answer;
  host.show_file_result = -1;  // never looked at
  show_news_screen(host, d.verdict, d.question_mode, "News");
  EXPECT_EQ(host.calls(), expected_calls(d.path)) << d.what;
}

// The last row guards the width of the count: 0x10000 has a zero low word, so cutting it to 16
// bits would look like a first call and take kNews instead of kQuiet.
INSTANTIATE_TEST_SUITE_P(
    Table, ShowNewsScreen,
    ::testing::Values(
        Decision{"written at or after the last login", -1, 7, "", 0, Path::kNews},
        Decision{"news never asks", -1, 7, "ASK", 0, Path::kNews},
        Decision{"first call: news whatever the dates", 1, 0, "", 0, Path::kNews},
        Decision{"seen, no question mode", 1, 7, "", 0, Path::kQuiet},
        Decision{"seen, other word", 1, 7, "NO", 0, Path::kQuiet},
        Decision{"seen, only part of ASK", 1, 7, "AS", 0, Path::kQuiet},
        Decision{"seen, ASK, answer no", 1, 7, "ASK", 0, Path::kAskedNo},
        Decision{"seen, ask, answer yes", 1, 7, "ask", 1, Path::kAskedYes},
        Decision{"seen, Ask, any non-zero answer is yes", 1, 7, "Ask", 0x80, Path::kAskedYes},
        Decision{"call count above 16 bits is not zero", 1, 0x10000, "", 0, Path::kQuiet}),
    [](const auto& test) { return testing::case_name(test.param.what); });

// Mixed case and a "%s" in the name show that it is neither case-folded like the question mode nor
// treated as a format.
TEST(ShowNewsScreen, HandsTheBaseNameOverUnchanged) {
  RecordingHost host;
  host.set_call_count(1);
  show_news_screen(host, -1, "", "nEwS%s");
  EXPECT_EQ(host.calls().back(), call::show_file("nEwS%s"));
}

}  // namespace
}  // namespace kx::nd
