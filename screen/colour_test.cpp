#include "screen/colour.h"

#include <gtest/gtest.h>

namespace kx::screen {
namespace {

TEST(AnsiForAttribute, MapsPcColoursToAnsiColours) {
  struct Case {
    unsigned char attribute;
    const char* sequence;
  };
  const Case cases[] = {
      {0x00, "\x1B[0;30;40m"},      // black
      {0x01, "\x1B[0;34;40m"},      // blue
      {0x02, "\x1B[0;32;40m"},      // green
      {0x03, "\x1B[0;36;40m"},      // cyan
      {0x04, "\x1B[0;31;40m"},      // red
      {0x05, "\x1B[0;35;40m"},      // magenta
      {0x06, "\x1B[0;33;40m"},      // brown
      {0x07, "\x1B[0;37;40m"},      // grey
      {0x0F, "\x1B[0;1;37;40m"},    // white: bit 3 brightens
      {0x19, "\x1B[0;1;34;44m"},    // light blue on blue
      {0x4E, "\x1B[0;1;33;41m"},    // yellow on red
      {0x62, "\x1B[0;32;43m"},      // green on brown
      {0x35, "\x1B[0;35;46m"},      // magenta on cyan
      {0x9F, "\x1B[0;1;5;37;44m"},  // bit 7 blinks
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ansi_for_attribute(c.attribute), c.sequence) << int(c.attribute);
  }
}

}  // namespace
}  // namespace kx::screen
