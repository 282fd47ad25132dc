/*
 * Checks how a date line becomes the text of its header box: which character separates, when a
 * month piece is read as a number, and where text is cut. Tables of lines and expected texts run
 * through one parameterised test, which sends each line to both overloads of normalise_date.
 * Separate tests cover the 255-character limits and names in other languages. Texts are compared
 * byte for byte in code page 437.
 */
#include "generator/date_normaliser.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::news {
namespace {

// The views point at string literals: parameters are kept until the tests run, and by then a view
// of a temporary string would dangle.
struct DateCase {
  std::string_view date_line;
  std::string_view date_text;
};

class NormaliseDate : public ::testing::TestWithParam<DateCase> {};

// The line as the source hands it out: padding behind it that would show
// in the date if it were taken for text.
Line normalise_padded(std::string_view line) {
  // A dot is also a separator, so a search running past the end of "Heute" would find one and miss
  // the fallback date.
  const std::string padded = std::string(line) + std::string(kLinePadding, '.');
  // The view covers the line alone, but the overload may copy a fixed-size piece reaching behind
  // it, so the padding must really be there.
  return normalise_date(PaddedLine{{padded.data(), line.size()}});
}

TEST_P(NormaliseDate, GivesDateText) {
  EXPECT_EQ(normalise_date(GetParam().date_line).view(), GetParam().date_text)
      << "date line \"" << GetParam().date_line << "\"";
  EXPECT_EQ(normalise_padded(GetParam().date_line).view(), GetParam().date_text)
      << "padded date line \"" << GetParam().date_line << "\"";
}

// In "Mo 12.05.94" the dot wins over the earlier space, so the day is "Mo 12". In "12.5 .94" the
// space behind the 5 keeps it from being a number, while the leading spaces of "5.  7.94" are
// dropped first.
INSTANTIATE_TEST_SUITE_P(
    CommonForms, NormaliseDate,
    ::testing::Values(DateCase{"12.05.94", "12 Mai 94"}, DateCase{"1/3/1994", "1 M\x84r 1994"},
                      DateCase{"24 12 94", "24 Dez 94"}, DateCase{"5.  7.94", "5 Jul 94"},
                      DateCase{"12/05.94", "12 Mai 94"},
                      DateCase{"31.12.1994 18:00", "31 Dez 1994 18:00"},
                      DateCase{"Mo 12.05.94", "Mo 12 Mai 94"}, DateCase{"12 Mai 94", "12 Mai 94"},
                      DateCase{"03.13.94", "03 13 94"}, DateCase{"12.$0C.94", "12 Dez 94"},
                      DateCase{"12.-1.94", "12 -1 94"}, DateCase{"12. Mai 1994", "12  Mai 1994"},
                      DateCase{"12.5 .94", "12 5  94"}, DateCase{"12.05", "12 Mai "},
                      DateCase{"/05/94", " Mai 94"}, DateCase{"Heute", "29 Feb 60"}));

// An empty piece still gets its space: "12..94" shows two. In "1.2/3" the slash wins, so "1.2" is
// the day, 3 the month, and the year stays empty.
INSTANTIATE_TEST_SUITE_P(Separators, NormaliseDate,
                         ::testing::Values(DateCase{"12.", "12  "}, DateCase{"12..94", "12  94"},
                                           DateCase{"  ", "  "}, DateCase{"12.   .94", "12  94"},
                                           DateCase{"", "29 Feb 60"},
                                           // The second separator lies only behind the first one.
                                           DateCase{"12 05.94", "12 05 94 "},
                                           DateCase{"1.2/3", "1.2 M\x84r "},
                                           DateCase{"1/2 3", "1 Feb 3"}));

// A number counts by its low byte: 257 is 256 + 1 and gives January, as does -255, while 0 and 255
// lie outside 1 to 12 and stay as written.
INSTANTIATE_TEST_SUITE_P(
    MonthNumbers, NormaliseDate,
    ::testing::Values(
        DateCase{"1.0.94", "1 0 94"}, DateCase{"1.13.94", "1 13 94"},
        DateCase{"1.255.94", "1 255 94"}, DateCase{"1.00005.94", "1 Mai 94"},
        DateCase{"1.257.94", "1 Jan 94"}, DateCase{"1.+2.94", "1 Feb 94"},
        DateCase{"1.-255.94", "1 Jan 94"}, DateCase{"1.$0c.94", "1 Dez 94"},
        DateCase{"1.$b.94", "1 Nov 94"}, DateCase{"1.-$FFFFFFFF.94", "1 Jan 94"},
        // Signed 32-bit edges; the low byte of each would be 1.
        DateCase{"1.2147483393.94", "1 Jan 94"}, DateCase{"1.2147483649.94", "1 2147483649 94"},
        DateCase{"1.-2147483647.94", "1 Jan 94"}, DateCase{"1.99999999999.94", "1 99999999999 94"},
        DateCase{"1.$FFFFFF01.94", "1 Jan 94"}, DateCase{"1.$100000001.94", "1 $100000001 94"},
        // Not an integer as a whole.
        DateCase{"1.5a.94", "1 5a 94"}, DateCase{"1.0C.94", "1 0C 94"},
        DateCase{"1.$.94", "1 $ 94"}, DateCase{"1.+.94", "1 + 94"},
        DateCase{"1.--5.94", "1 --5 94"}, DateCase{"1.$-5.94", "1 $-5 94"}));

TEST(NormaliseDateLimits, ResultKeepsItsFirst255Characters) {
  // "1" grows into "Jan" and the missing year adds a trailing space.
  const std::string tail(250, 'x');
  // The plus turns each captureless lambda into a function pointer, so that both have one type and
  // fit in one braced list.
  for (auto normalise : {+[](std::string_view line) { return normalise_date(line); },
                         +[](std::string_view line) { return normalise_padded(line); }}) {
    const Line text = normalise("1/1/" + tail);
    EXPECT_EQ(text.view(), "1 Jan " + tail.substr(0, 249));

    // 253 characters and a space leave room for one letter of "Jan".
    const Line no_year = normalise(std::string(253, 'd') + "/1");
    EXPECT_EQ(no_year.view(), std::string(253, 'd') + " J");
  }
}

TEST(NormaliseDateLimits, ReadsOnlyTheFirst255CharactersOfTheLine) {
  // The separator at 256 lies beyond the line.
  EXPECT_EQ(normalise_date(std::string(255, 'x') + ".").view(), "29 Feb 60");
}

// The bulletins' language names the months; its names may be longer than
// three letters, and are cut at twelve.
TEST(NormaliseDateLanguage, TheMonthsAreNamedInTheBulletinsLanguage) {
  const MonthNames english(
      {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"});
  // The last name is split because \x82 would otherwise take the "ce" behind it as more
  // hexadecimal digits.
  const MonthNames long_names({"janvier", "f\x82vrier", "mars", "avril", "mai", "juin", "juillet",
                               "ao\x96t", "septembre", "octobre", "novembre",
                               "d\x82"
                               "cembre-et-encore-plus"});
  struct Case {
    const MonthNames& months;
    const char* line;
    const char* text;
  };
  const Case cases[] = {
      {english, "12.05.94", "12 May 94"},
      {english, "1/3/1994", "1 Mar 1994"},
      {english, "24 12 94", "24 Dec 94"},
      {english, "Heute", "29 Feb 60"},
      {english, "12.Mai.94", "12 Mai 94"},
      {long_names, "1.9.94", "1 septembre 94"},
      {long_names, "Heute", "29 f\x82vrier 60"},
      {long_names, "31.12.94",
       "31 d\x82"
       "cembre-et- 94"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalise_date(c.line, c.months).view(), c.text) << c.line;
    std::string padded(c.line);
    const std::size_t size = padded.size();
    padded.append(kLinePadding, '\0');
    EXPECT_EQ(normalise_date(PaddedLine{{padded.data(), size}}, c.months).view(), c.text) << c.line;
  }
  EXPECT_EQ(english.month_of("Dec"), 12);
  // Names must match exactly, so the German spelling finds nothing here.
  EXPECT_EQ(english.month_of("Dez"), std::nullopt);
  EXPECT_EQ(german_month_names().name(3), "M\x84r");
}

}  // namespace
}  // namespace kx::news
