/*
 * Reads rules with PluralRule::parse() and checks the form each gives for chosen numbers, then
 * checks that malformed values are refused. The default rule, which needs no parsing, is tested
 * first. Numbers are picked at the places where a rule changes its answer.
 */
#include "language/plural_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::language {
namespace {

TEST(PluralRule, WithoutARuleTheFirstFormIsForOne) {
  const PluralRule rule;
  EXPECT_EQ(rule.forms(), 2u);
  EXPECT_EQ(rule.form_of(0), 1u);
  EXPECT_EQ(rule.form_of(1), 0u);
  EXPECT_EQ(rule.form_of(2), 1u);
}

TEST(PluralRule, RulesOfRealLanguagesGiveTheirForms) {
  struct Case {
    const char* forms;
    std::vector<std::pair<unsigned long, std::size_t>> numbers;
  };
  // In the Polish rule 112 and 122 both end in 2, but 112%100 is 12, which is neither below 10 nor
  // at least 20, so it takes form 2 while 122 takes form 1. In the last rule both branches give 1,
  // so form 0 for n = 2 can only come from the division by zero.
  const Case cases[] = {
      {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}, {101, 1}}},
      // French: one for 0 and 1.
      {"nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}}},
      {"nplurals=1; plural=0;", {{0, 0}, {1, 0}, {7, 0}}},
      // Polish.
      {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
       {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {22, 1}, {25, 2}, {112, 2}, {122, 1}}},
      // Russian, without blanks and with the nesting on the other side.
      {"nplurals=3;plural=n%10==1&&n%100!=11?0:n%10>=2&&n%10<=4&&(n%100<10||n%100>=20)?1:2;",
       {{1, 0}, {11, 2}, {21, 0}, {3, 1}, {13, 2}, {0, 2}}},
      // Arithmetic binds tighter than comparisons, and ! tightest.
      {"nplurals=3; plural=!(n - 1) ? 0 : n * 2 + 1 == 7 ? 1 : 2;", {{1, 0}, {3, 1}, {4, 2}}},
      {"nplurals=2; plural=n / 3 - 1 >= 1;", {{5, 0}, {6, 1}}},
      // A form beyond nplurals, and a division by zero, give the first.
      {"nplurals=2; plural=n;", {{0, 0}, {1, 1}, {2, 0}}},
      {"nplurals=2; plural=(1 / (n - 2)) ? 1 : 1;", {{2, 0}, {3, 1}}},
  };
  for (const Case& c : cases) {
    auto rule = PluralRule::parse(c.forms);
    // Ends the test before value() is asked of a failed result.
    ASSERT_TRUE(rule) << c.forms << ": " << rule.error();
    for (const auto& [n, form] : c.numbers) {
      EXPECT_EQ(rule.value().form_of(n), form) << c.forms << " n=" << n;
    }
  }
}

TEST(PluralRule, WhatIsNoRuleIsRefused) {
  // Each parenthesis uses two levels of depth, one in choice() and one in unary(), so the limit of
  // 64 is passed at the 32nd.
  const std::string deep(200, '(');
  // Among these, 17 is one more than kMaxForms, "nplurals=2;" must not count as a plural setting,
  // and "n !! 1" leaves text over after a complete n.
  const char* const refused[] = {
      "plural=(n != 1);",           "nplurals=2;",           "nplurals=0; plural=0;",
      "nplurals=17; plural=0;",     "nplurals=x; plural=0;", "nplurals=2; plural=(n != 1;",
      "nplurals=2; plural=n ? 1;",  "nplurals=2; plural=m;", "nplurals=2; plural=n = 1;",
      "nplurals=2; plural=n !! 1;", "nplurals=2; plural=;",  "nplurals=2; plural=-1;",
  };
  for (const char* forms : refused) EXPECT_FALSE(PluralRule::parse(forms)) << forms;
  EXPECT_FALSE(PluralRule::parse("nplurals=2; plural=" + deep + "n" + std::string(200, ')')));
  // No parentheses here: the tree deepens to the left with each "+n", and the 64th is refused.
  std::string chain = "nplurals=2; plural=n";
  for (int i = 0; i < 200; ++i) chain += "+n";
  EXPECT_FALSE(PluralRule::parse(chain)) << "a chain as deep as that is no language's";
}

}  // namespace
}  // namespace kx::language
