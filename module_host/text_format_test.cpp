#include "module_host/text_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::host {
namespace {

// Formats with the given values and counts how many the format pulled.
struct Formatted {
  std::string text;
  std::size_t pulled = 0;
};

Formatted format(std::string_view text, std::vector<const char*> values = {}) {
  Formatted out;
  out.text = format_host_text(text, [&]() -> const char* {
    return out.pulled < values.size() ? values[out.pulled++] : "<none>";
  });
  return out;
}

TEST(FormatHostText, FillsTextFields) {
  struct Case {
    const char* format;
    std::vector<const char*> values;
    std::string expected;
  };
  const std::string padded_name = "Erika Mustermann" + std::string(20, ' ');
  const std::string long_name(40, 'x');
  const Case cases[] = {
      {"plain \x0C\n\r", {}, "plain \x0C\n\r"},
      {"%s und %s", {"eins", "zwei"}, "eins und zwei"},
      {"[\x07%-36s\x01]", {"Erika Mustermann"}, "[\x07" + padded_name + "\x01]"},
      {"[%-36s]", {long_name.c_str()}, "[" + long_name + "]"},
      {"[%-36s]", {""}, "[" + std::string(36, ' ') + "]"},
      {"100%% %s", {"sicher"}, "100% sicher"},
      {"Datei %s.a??", {"News"}, "Datei News.a??"},
      {"[%s]", {nullptr}, "[(null)]"},
  };
  for (const Case& c : cases) {
    const Formatted out = format(c.format, c.values);
    EXPECT_EQ(out.text, c.expected) << c.format;
    EXPECT_EQ(out.pulled, c.values.size()) << c.format;
  }
}

// A value never brings its own commands to the caller's terminal: a
// clipboard or title sequence, a clear screen, a pause, a colour change, a
// tab; the padding still counts one column for each.
TEST(FormatHostText, ControlBytesOfValuesBecomeOneVisibleColumn) {
  struct Case {
    std::string value;
    std::string shown;
  };
  const Case cases[] = {
      {"\x1B]52;c;aGFjaw==\x1B\\", "?]52;c;aGFjaw==?\\"},
      {"Max\x0CMustermann", "Max?Mustermann"},
      {"Tab\tEnter", "Tab?Enter"},
      {"\x01\x02\x03\x04\x05\x06\x07", "???????"},
      {"Zeile\n\rzwei\x7F", "Zeile??zwei?"},
      {"J\x81rgen \xC4\xDB ~", "J\x81rgen \xC4\xDB ~"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format("[%s]", {c.value.c_str()}).text, "[" + c.shown + "]") << c.shown;
    const std::string padded = format("\x07%-36s\x01", {c.value.c_str()}).text;
    EXPECT_EQ(padded, "\x07" + c.shown + std::string(36 - c.shown.size(), ' ') + "\x01");
  }
  // For the log, which blanks them itself.
  const std::string kept = format_host_text(
      "[%s]",
      [] {
        return "a\x1B"
               "b";
      },
      ValueControls::Kept);
  EXPECT_EQ(kept,
            "[a\x1B"
            "b]");
}

TEST(FormatHostText, OtherConversionsStandForThemselvesAndTakeNoValue) {
  const Formatted out = format("%d %x %n %p %-5s %36s %-36d %", {"unused"});
  EXPECT_EQ(out.text, "%d %x %n %p %-5s %36s %-36d %");
  EXPECT_EQ(out.pulled, 0u);
}

TEST(FormatHostText, BoundsValuesAndResult) {
  // A value without its NUL within the bound is read only up to the bound.
  std::vector<char> unterminated(kMaxValueLength + 100, 'v');
  unterminated.back() = '\0';
  EXPECT_EQ(format("%s", {unterminated.data()}).text.size(), kMaxValueLength);

  std::string many;
  std::vector<const char*> values;
  for (int i = 0; i < 40; ++i) {
    many += "%s";
    values.push_back(unterminated.data());
  }
  EXPECT_EQ(format(many, values).text.size(), kMaxFormattedLength);
}

TEST(BoundedText, ReadsUpToTheNulOrTheLimit) {
  EXPECT_EQ(bounded_text("News", 80), "News");
  EXPECT_EQ(bounded_text("News", 2), "Ne");
  EXPECT_EQ(bounded_text(nullptr, 80), "");
}

}  // namespace
}  // namespace kx::host
