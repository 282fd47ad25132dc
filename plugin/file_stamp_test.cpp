/*
 * Runs compare_date_time over a table of stamp pairs and expects +1 only where the first is
 * strictly later. The rows cover equality, the rank of each unit from year down to second, and
 * years that a wrong reading of the byte would misorder.
 */
#include "plugin/file_stamp.h"

#include <gtest/gtest.h>

#include "testing/text_checks.h"

namespace kx::nd {
namespace {

using pex::HostDate;
using pex::HostTime;

struct Comparison {
  // Also the source of the test's name: two rows with the same text would give the same name,
  // which GoogleTest rejects.
  const char* what;
  HostDate first_date;
  HostTime first_time;
  HostDate second_date;
  HostTime second_time;
  // Either 1 or -1, as equal stamps also give -1. In the "unsigned bytes" rows, year 200 would
  // turn into -56 as a signed byte and wrongly come before year 100.
  int expected;
};

// GoogleTest finds this through the parameter's namespace and prints the description instead of a
// dump of bytes.
void PrintTo(const Comparison& c, std::ostream* out) { *out << c.what; }

class CompareDateTime : public ::testing::TestWithParam<Comparison> {};

TEST_P(CompareDateTime, FirstStrictlyLaterIsPlusOne) {
  const Comparison& c = GetParam();
  // Time comes before date in the call, the reverse of the order in Comparison. Rows such as
  // 1.1.95 00:00:00 against 31.12.94 23:59:58 expect +1 although each lower unit is smaller or
  // equal.
  EXPECT_EQ(compare_date_time(c.first_time, c.first_date, c.second_time, c.second_date), c.expected)
      << c.what;
}

// First stamp: the last login; second: the bulletin file.
INSTANTIATE_TEST_SUITE_P(
    Table, CompareDateTime,
    ::testing::Values(
        Comparison{"minute later", {22, 11, 94}, {18, 31, 0}, {22, 11, 94}, {18, 30, 44}, 1},
        Comparison{"same second", {22, 11, 94}, {18, 30, 44}, {22, 11, 94}, {18, 30, 44}, -1},
        Comparison{
            "day earlier, later time", {21, 11, 94}, {23, 59, 59}, {22, 11, 94}, {18, 30, 44}, -1},
        Comparison{
            "year before month and day", {1, 1, 95}, {0, 0, 0}, {31, 12, 94}, {23, 59, 58}, 1},
        Comparison{"month before day", {1, 12, 94}, {0, 0, 0}, {31, 11, 94}, {23, 59, 58}, 1},
        Comparison{"hour before minute", {22, 11, 94}, {19, 0, 0}, {22, 11, 94}, {18, 59, 58}, 1},
        Comparison{"login 2001, file 1999", {1, 1, 101}, {0, 0, 0}, {31, 12, 99}, {0, 0, 0}, 1},
        Comparison{"login 1999, file 2001", {31, 12, 99}, {0, 0, 0}, {1, 1, 101}, {0, 0, 0}, -1},
        Comparison{"one second after even file second",
                   {22, 11, 94},
                   {18, 30, 45},
                   {22, 11, 94},
                   {18, 30, 44},
                   1},
        Comparison{"one second before even file second",
                   {22, 11, 94},
                   {18, 30, 43},
                   {22, 11, 94},
                   {18, 30, 44},
                   -1},
        Comparison{"all-zero login", {0, 0, 0}, {0, 0, 0}, {1, 1, 80}, {0, 0, 0}, -1},
        Comparison{"unsigned bytes", {1, 1, 200}, {0, 0, 0}, {1, 1, 100}, {0, 0, 0}, 1},
        Comparison{"unsigned bytes reversed", {1, 1, 100}, {0, 0, 0}, {1, 1, 200}, {0, 0, 0}, -1}),
    [](const auto& test) { return kx::testing::case_name(test.param.what); });

}  // namespace
}  // namespace kx::nd
