#include "host/state_commands.h"

#include <gtest/gtest.h>

namespace kx::host {
namespace {

TEST(PrintableName, KeepsUtf8CharactersAndMarksWhatATerminalWouldTakeAsControls) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"J\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x98\x80",
       "J\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\x1B[2J\x07\x7F", "a?[2J??"},
      // C1 controls, one mark each.
      {"\xC2\x9B"
       "2J\xC2\xA0",
       "?2J\xC2\xA0"},
      // Bytes that start no character: stray, overlong, surrogate, past
      // U+10FFFF, cut off.
      {"\xFF\x80", "??"},
      {"\xC0\xAF\xE0\x80\xAF", "?????"},
      {"\xED\xA0\x80", "???"},
      {"\xF4\x90\x80\x80", "????"},
      {"x\xE2\x82", "x??"},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(printable_name(stored), shown) << shown;
}

}  // namespace
}  // namespace kx::host
