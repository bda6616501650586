/*
 * Checks two C-linkage functions with exact comparisons: a midpoint sum for pi against a plain
 * loop written here, and a qsort comparator against a table of pairs and a real sort.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

extern "C" double pi_midpoint(long long nmax);
extern "C" int compare_double(const void* a, const void* b);

namespace {

// The same midpoint sum as one plain loop: the blocked loop must agree to the last bit.
double plain_sum(long long nmax) {
  const double dx = 1.0 / static_cast<double>(nmax);
  double sum = 0.0;
  for (long long k = 0; k < nmax; ++k) {
    const double x = (static_cast<double>(k) + 0.5) * dx;
    // Terms are added in ascending k, because another order can round differently and would break
    // the exact comparison.
    sum += std::sqrt(1.0 - x * x);
  }
  return dx * 4.0 * sum;
}

TEST(PiMidpoint, BitIdenticalToPlainLoopAcrossBlockBoundaries) {
  for (long long nmax = 1; nmax <= 40; ++nmax)
    EXPECT_EQ(pi_midpoint(nmax), plain_sum(nmax)) << "nmax=" << nmax;
  // 1023 and 100001 are odd, so a block of any even size leaves a remainder to handle.
  for (long long nmax : {1023LL, 1024LL, 100001LL})
    EXPECT_EQ(pi_midpoint(nmax), plain_sum(nmax)) << "nmax=" << nmax;
}

TEST(CompareDouble, OrdersAscendingAndTreatsNanAsEqual) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a, b;
    int expected;
  };
  for (const Case& c : std::vector<Case>{{1.0, 2.0, -1},
                                         {2.0, 1.0, 1},
                                         {-0.0, 0.0, 0},
                                         {3.5, 3.5, 0},
                                         {nan, 1.0, 0},
                                         {1.0, nan, 0}})
    EXPECT_EQ(compare_double(&c.a, &c.b), c.expected) << c.a << " vs " << c.b;

  // The repeated 0.1 makes qsort meet equal elements at different addresses.
  std::vector<double> times{0.3, 0.1, 0.2, 0.1};
  std::qsort(times.data(), times.size(), sizeof(double), compare_double);
  EXPECT_EQ(times, (std::vector<double>{0.1, 0.1, 0.2, 0.3}));
}

}  // namespace
