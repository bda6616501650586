// The printed lines and the median rule.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "support/runtime/errors.hpp"
#include "tuning/report.hpp"

namespace {

// Only nmax is grouped: a repeat of 12345 stays without a comma. 999 and 1000 stand on either side
// of the first separator.
TEST(TamsinReport, HeaderGroupsTheSampleCount) {
  struct Case {
    std::int64_t nmax, repeat;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {1, 3, "Midpoint Riemann sum: nmax=1, repeat=3"},
      {999, 1, "Midpoint Riemann sum: nmax=999, repeat=1"},
      {1000, 12345, "Midpoint Riemann sum: nmax=1,000, repeat=12345"},
      {1234567, 3, "Midpoint Riemann sum: nmax=1,234,567, repeat=3"},
      {1000000, 3, "Midpoint Riemann sum: nmax=1,000,000, repeat=3"},
      {INT64_MAX, 2, "Midpoint Riemann sum: nmax=9,223,372,036,854,775,807, repeat=2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tamsin::pi_header_line(c.nmax, c.repeat), c.expected);
  EXPECT_EQ(Tamsin::group_thousands(-1234), "-1,234");
  // The magnitude 2^63 does not fit in std::int64_t, so negating the value before grouping it
  // would overflow.
  EXPECT_EQ(Tamsin::group_thousands(INT64_MIN), "-9,223,372,036,854,775,808");
}

TEST(TamsinReport, ReportAndSkippedLines) {
  // |3.2 - pi| = 0.058407346410207 prints as 5.841e-02.
  const std::vector<double> two = {0.5, 0.25};
  // With two times the median is their mean, (0.5 + 0.25) / 2 = 0.375.
  EXPECT_EQ(Tamsin::pi_report_line("for", 3.2, two),
            "for                pi=3.200000000000000  abs.error=5.841e-02  median=0.375000 s  "
            "min=0.250000 s");
  const std::vector<double> one = {0.0625};
  // A label of 22 characters overruns the 18-column field: it is kept whole, with one blank before
  // "pi=".
  EXPECT_EQ(Tamsin::pi_report_line("a-label-longer-than-18", 3.141592653589793, one),
            "a-label-longer-than-18 pi=3.141592653589793  abs.error=0.000e+00  median=0.062500 s  "
            "min=0.062500 s");
  // Without any times there is no median or minimum to print, so the call throws.
  EXPECT_THROW(Tamsin::pi_report_line("for", 3.2, {}), support::ValueError);
  EXPECT_EQ(Tamsin::skipped_line("numpy"),
            "numpy              skipped (package or usable GPU unavailable)");
}

}  // namespace
