// The four midpoint-sum methods: printed values, agreement of the compensated pair, and the
// compensated summation itself.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/numeric/neumaier_sum.hpp"
#include "support/text/cformat.hpp"
#include "tuning/pi_methods.hpp"

namespace {

std::string printed(double value) { return support::cformat("%.15f", value); }

TEST(TamsinMethods, PrintedValuesFixedByTheOperationOrder) {
  struct Case {
    const char* method;
    Tamsin::Method f;
    std::int64_t nmax;
    const char* expected;
  };
  // nmax = 1: the one sample 0.5 has the term 0.8, and 4 * 0.8 = 3.2 in every form.
  const std::vector<Case> cases = {
      {"for", Tamsin::pi_for, 1, "3.200000000000000"},
      {"generator", Tamsin::pi_sum_generator, 1, "3.200000000000000"},
      {"listcomp", Tamsin::pi_sum_listcomp, 1, "3.200000000000000"},
      {"for", Tamsin::pi_for, 10, "3.142425985001099"},
      {"generator", Tamsin::pi_sum_generator, 10, "3.142425985001098"},
      {"listcomp", Tamsin::pi_sum_listcomp, 10, "3.142425985001098"},
      {"for", Tamsin::pi_for, 1000000, "3.141592653589764"},
      {"generator", Tamsin::pi_sum_generator, 1000000, "3.141592653589877"},
      {"listcomp", Tamsin::pi_sum_listcomp, 1000000, "3.141592653589877"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(printed(c.f(c.nmax)), c.expected) << c.method << " nmax=" << c.nmax;
}

TEST(TamsinMethods, CompensatedMethodsAgreeBitForBit) {
  for (const std::int64_t nmax : {1, 2, 3, 7, 10, 99, 1000, 12345, 65536, 999999}) {
    const double generated = Tamsin::pi_sum_generator(nmax);
    const double stored = Tamsin::pi_sum_listcomp(nmax);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(generated), std::bit_cast<std::uint64_t>(stored))
        << "nmax=" << nmax;
  }
}

TEST(TamsinMethods, ArrayMethodPresentExactlyWhenBuilt) {
  const std::optional<Tamsin::Method> numpy = Tamsin::make_numpy();
#ifdef TAMSIN_WITH_ARRAY
  ASSERT_TRUE(numpy.has_value());
  EXPECT_EQ(printed((*numpy)(1)), "3.200000000000000");
  // Same samples, terms 4/(1 + x^2) and a plain sum: within the rounding of n additions of
  // terms below 4 of the compensated (nearly exact) sum.
  for (const std::int64_t nmax : {2, 10, 1000, 1000000}) {
    const double tolerance = 4.0 * static_cast<double>(nmax) * DBL_EPSILON;
    EXPECT_NEAR((*numpy)(nmax), Tamsin::pi_sum_generator(nmax), tolerance) << "nmax=" << nmax;
  }
#else
  EXPECT_FALSE(numpy.has_value());
#endif
}

TEST(TamsinNeumaierSum, RecoversWhatPlainAndKahanSummationLose) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<double> terms;
    double expected;
  };
  const std::vector<Case> cases = {
      {"empty", {}, 0.0},
      {"one term", {0.8}, 0.8},
      // A term larger than the running sum: Kahan's form gives 0 here.
      {"large terms cancel", {1.0, 1e100, 1.0, -1e100}, 2.0},
      {"small terms below the sum's last bit",
       {1.0, 1e-16, 1e-16, 1e-16, 1e-16},
       1.0000000000000004},
      // The correction turns NaN or infinite: the plain sum is the answer.
      {"infinite term", {inf, 1.0}, inf},
      {"overflowing sum", {DBL_MAX, DBL_MAX}, inf},
  };
  for (const auto& c : cases) EXPECT_EQ(support::neumaier_sum(c.terms), c.expected) << c.what;
}

}  // namespace
