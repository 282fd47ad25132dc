/*
 * These tests check how OptionsUserSource turns options into a caller. Its flag selects whether
 * the name is converted from UTF-8 to code page 437 or kept byte for byte, and caller() yields
 * either a value or an error text.
 */
#include "module_host/user_source.h"

#include <gtest/gtest.h>

namespace kx::host {
namespace {

TEST(OptionsUserSource, MakesTheCallerFromTheOptions) {
  CallerOptions options;
  options.user_name = "J\xC3\xBCrgen M\xC3\xB6ller";
  options.call_count = 42;
  options.last_login = {{1, 2, 124}, {3, 4, 5}};

  auto from_utf8 = OptionsUserSource(options, true).caller();
  ASSERT_TRUE(from_utf8) << from_utf8.error();
  // In code page 437 ü is the single byte 0x81 and ö is 0x94, so each two-byte UTF-8 sequence
  // shrinks to one.
  EXPECT_EQ(from_utf8.value().name, "J\x81rgen M\x94ller");
  EXPECT_EQ(from_utf8.value().call_count, 42u);
  EXPECT_EQ(from_utf8.value().last_login.date.year, 124);
  EXPECT_EQ(from_utf8.value().last_login.time.second, 5);

  // On a terminal that is not UTF-8 the bytes are taken as they are.
  auto raw = OptionsUserSource(options, false).caller();
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw.value().name, options.user_name);
}

TEST(OptionsUserSource, NameMustFitTheRecordInCp437) {
  CallerOptions options;
  // 35 umlauts: 70 bytes typed, 35 in the record.
  options.user_name.clear();
  for (int i = 0; i < 35; ++i) options.user_name += "\xC3\xBC";
  EXPECT_TRUE(OptionsUserSource(options, true).caller());
  options.user_name += "x";
  // The 36th character would leave no room for the NUL in the 36-byte name field.
  EXPECT_FALSE(OptionsUserSource(options, true).caller());
  options.user_name = std::string(36, 'x');
  EXPECT_FALSE(OptionsUserSource(options, false).caller());
  // Six characters would fit, so only the euro sign, which code page 437 lacks, can cause this
  // refusal.
  options.user_name = "Euro \xE2\x82\xAC";
  auto refused = OptionsUserSource(options, true).caller();
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("code page 437"), std::string::npos);
}

}  // namespace
}  // namespace kx::host
