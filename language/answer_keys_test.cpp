#include "language/answer_keys.h"

#include <gtest/gtest.h>

#include "language/testing/mo_file.h"

namespace kx::language {
namespace {

Language language_of(const std::vector<testing::MoText>& texts) {
  auto catalogue = Catalogue::parse(testing::mo_file(texts));
  EXPECT_TRUE(catalogue) << catalogue.error();
  return Language("xx", catalogue ? std::move(catalogue.value()) : Catalogue());
}

// Each key as one language reads it: y yes, n no, a whole, . nothing.
std::string reading(const AnswerKeys& keys, std::string_view pressed) {
  std::string read;
  for (const char key : pressed) {
    read += keys.is_yes(key) ? 'y' : keys.is_no(key) ? 'n' : keys.is_whole(key) ? 'a' : '.';
  }
  return read;
}

TEST(AnswerKeys, EachLanguagesKeysAndTheOthersWhereThatIsSafe) {
  struct Case {
    const char* what;
    Language language;
    std::string shown;
    std::string read;  // of "JjYyNnAaSsOo=\r"
  };
  const Case cases[] = {
      {"German", Language(), "JNA", "yyyynnaa......"},
      {"English", language_of({{"yes key\x04J", "Y"}, {"no key\x04N", "N"}}), "YNA",
       "yyyynnaa......"},
      // Italian: S is yes; J and Y mean nothing else there.
      {"Italian",
       language_of({{"yes key\x04J", "s"},
                    {"no key\x04N", "n"},
                    {"whole key\x04"
                     "A",
                     "t"}}),
       "SNT", "yyyynn..yy...."},
      // A language whose no is J: J is no, and only there.
      {"J for no", language_of({{"yes key\x04J", "O"}, {"no key\x04N", "J"}}), "OJA",
       "nnyynnaa..yy.."},
      // Keys that cannot be told apart, or are no single key: German's.
      {"one key for both", language_of({{"yes key\x04J", "N"}, {"no key\x04N", "N"}}), "JNA",
       "yyyynnaa......"},
      {"words", language_of({{"yes key\x04J", "Yes"}, {"no key\x04N", "No"}}), "JNA",
       "yyyynnaa......"},
      {"a blank", language_of({{"yes key\x04J", " "}}), "JNA", "yyyynnaa......"},
  };
  for (const Case& c : cases) {
    const AnswerKeys keys = answer_keys(c.language);
    EXPECT_EQ(std::string({keys.yes, keys.no, keys.whole}), c.shown) << c.what;
    EXPECT_EQ(reading(keys, "JjYyNnAaSsOo=\r"), c.read) << c.what;
  }
}

}  // namespace
}  // namespace kx::language
