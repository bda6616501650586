// Numerical core of support/: quadrature, root finder, sweeps, repr, special functions.
#include <gsl/gsl_sf_dilog.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/numeric/brentq.hpp"
#include "support/numeric/linspace.hpp"
#include "support/numeric/median.hpp"
#include "support/numeric/quad.hpp"
#include "support/numeric/special.hpp"
#include "support/runtime/errors.hpp"
#include "support/text/repr.hpp"
#include "tests/common/expect_throw.hpp"

namespace {

TEST(Quad, FiniteBreakPointsAndSemiInfiniteAgreeWithClosedForms) {
  struct Case {
    const char* what;
    double value, expected;
  };
  // The kink of |x - 1| lies at 1. Splitting there leaves two triangles, 1 * 1 / 2 + 2 * 2 / 2 =
  // 2.5, with a straight line on each piece.
  const double pts[] = {1.0};
  const std::vector<Case> cases = {
      {"x^2 on [0, 3]", support::quad([](double x) { return x * x; }, 0.0, 3.0), 9.0},
      {"reversed interval", support::quad([](double x) { return x * x; }, 3.0, 0.0), -9.0},
      {"|x - 1| with a break point",
       support::quad([](double x) { return std::fabs(x - 1); }, 0.0, 3.0, 0.0, 1e-12, 50, pts),
       2.5},
      {"e^-x on [0, inf)", support::quad([](double x) { return std::exp(-x); }, 0.0, INFINITY),
       1.0},
      {"empty interval", support::quad([](double x) { return x; }, 2.0, 2.0), 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-10) << c.what;
}

// The inner call runs while the outer one is still in progress, once per outer sample, and returns
// x / 2. With one shared workspace it would overwrite the outer call's intervals.
TEST(Quad, NestedCallsKeepTheirOwnWorkspace) {
  // Integral over the unit square of x*y = 1/4.
  const double v = support::quad(
      [](double x) { return support::quad([x](double y) { return x * y; }, 0.0, 1.0); }, 0.0, 1.0);
  EXPECT_NEAR(v, 0.25, 1e-12);
}

TEST(Quad, InvalidInputIsAValueError) {
  auto f = [](double x) { return x; };
  // Lies outside [0, 1], so it cannot split the interval.
  const double pts[] = {5.0};
  // The arguments after the bounds are absolute tolerance, relative tolerance, limit and break
  // points. Here both tolerances are 0, which leaves no reachable target.
  EXPECT_THROW(support::quad(f, 0.0, 1.0, 0.0, 0.0), support::ValueError);
  EXPECT_THROW(support::quad(f, 0.0, 1.0, 1e-8, 1e-8, 0), support::ValueError);
  EXPECT_THROW(support::quad(f, 0.0, 1.0, 1e-8, 1e-8, 50, pts), support::ValueError);
  EXPECT_THROW(support::quad(f, -INFINITY, 1.0), support::ValueError);
}

TEST(Quad, SubdivisionLimitWarnsOnceAndReturnsTheValue) {
  auto wiggly = [](double x) { return std::sin(1000 * x) * std::sqrt(x); };
  testing::internal::CaptureStderr();
  // The same call hits its limit of 3 three times, but the expected output holds one warning.
  for (int i = 0; i < 3; ++i) support::quad(wiggly, 0.0, 10.0, 1e-14, 1e-14, 3);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "IntegrationWarning: The maximum number of subdivisions (3) has been achieved.\n");
}

// An integrand that counts its evaluations.
template <class F>
struct Counted {
  F f;
  // mutable because operator() is const and the callers declare their objects const. The count is
  // read from the caller's object afterwards, so quad must call that object and not a copy.
  mutable int evaluations = 0;
  double operator()(double x) const {
    ++evaluations;
    return f(x);
  }
};
// The guide lets Counted f{g} deduce F, as the aggregate has no constructor to deduce it from.
template <class F>
Counted(F) -> Counted<F>;

// Oscillates ever faster towards 0, so small limits are used up. The rules sample inside an
// interval, not at its ends, so 1 / 0 is not evaluated.
const auto sin_inverse = [](double x) { return std::sin(1 / x); };

// A call that exhausts its limit L: QUADPACK's counts, as SciPy 1.10 reports them in neval.
// QAGS and QAGI apply their rule on the first interval and on both halves of each of the L - 1
// bisections (21 and 15 points per rule); QAGP starts from the two intervals of its break point.
TEST(Quad, ACallThatExhaustsItsLimitEvaluatesAsQuadpackDoes) {
  const auto damped = [](double x) { return std::fabs(std::sin(x)) / (1 + x); };
  const double half[] = {0.5};
  struct Case {
    const char* what;
    int limit;
    int evaluations;
  };
  // For L = 5, QAGS applies its rule 1 + 2 * 4 = 9 times, 21 * 9 = 189, and QAGI 15 * 9 = 135.
  // QAGP starts with two intervals and has 3 bisections left: 2 + 2 * 3 = 8 and 21 * 8 = 168.
  const Case cases[] = {
      {"QAGS sin(1/x) on [0, 1]", 5, 189},          {"QAGS sin(1/x) on [0, 1]", 10, 399},
      {"QAGI |sin x|/(1 + x) on [0, inf)", 5, 135}, {"QAGI |sin x|/(1 + x) on [0, inf)", 10, 285},
      {"QAGP sin(1/x) on [0, 0.5, 1]", 5, 168},     {"QAGP sin(1/x) on [0, 0.5, 1]", 10, 378},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    int evaluations = 0;
    const std::string what = c.what;
    // The first word of the label selects the call, so it is more than a message; a label with
    // neither prefix takes the break-point branch.
    if (what.starts_with("QAGS")) {
      const Counted f{sin_inverse};
      support::quad(f, 0.0, 1.0, support::quad_epsabs, support::quad_epsrel, c.limit);
      evaluations = f.evaluations;
    } else if (what.starts_with("QAGI")) {
      const Counted f{damped};
      support::quad(f, 0.0, INFINITY, support::quad_epsabs, support::quad_epsrel, c.limit);
      evaluations = f.evaluations;
    } else {
      const Counted f{sin_inverse};
      support::quad(f, 0.0, 1.0, support::quad_epsabs, support::quad_epsrel, c.limit, half);
      evaluations = f.evaluations;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(evaluations, c.evaluations) << c.what << ", limit " << c.limit;
    // All three calls must warn for limit 5 and again for 10, though the text is the same for
    // each, so suppression of repeats cannot go by the text alone.
    EXPECT_THAT(err, testing::HasSubstr("subdivisions (" + std::to_string(c.limit) + ")"))
        << c.what;
  }
}

// A quadrature's value and its count of integrand evaluations.
struct Outcome {
  double value;
  int evaluations;
  // Compares the value exactly, so a difference in the last bit counts as a different result.
  bool operator==(const Outcome&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Outcome& r) {
  // Hexadecimal shows the exact bits, so two values that differ only in the last one do not print
  // alike in a failure message.
  return out << std::hexfloat << r.value << std::defaultfloat << " after " << r.evaluations
             << " evaluations";
}

// GSL orders the intervals to bisect by the workspace's own size: a call must run with exactly
// the limit it asks for, whatever the calls before it (on this thread, at this nesting depth)
// asked for. Both integrands oscillate into a singularity and use all their subintervals.
TEST(Quad, TheResultDoesNotDependOnEarlierCalls) {
  struct Case {
    // A plain function pointer lets lambdas of different types share one table; it works because
    // they capture nothing.
    double (*integrand)(double);
    double eps;
    int limit;
  };
  const Case cases[] = {
      {[](double x) { return std::cos(1 / x) * std::pow(x, -0.9); }, 1e-15, 10},
      {[](double x) { return std::sin(1 / x) / std::sqrt(x); }, 1.49e-12, 20},
  };
  const auto large = [] {
    support::quad([](double x) { return std::sin(1 / x); }, 0.0, 1.0, 1e-14, 1e-14, 500);
  };
  for (const Case& c : cases) {
    const auto run = [&c] {
      const Counted f{c.integrand};
      const double v = support::quad(f, 0.0, 1.0, c.eps, c.eps, c.limit);
      return Outcome{v, f.evaluations};
    };
    Outcome fresh{}, after_large{}, nested{};
    testing::internal::CaptureStderr();
    // A new thread starts without workspaces.
    std::thread([&] {
      // The order is essential: fresh must be the thread's first call, and large() must come
      // between it and after_large to leave a bigger workspace behind at the same depth.
      fresh = run();
      large();
      after_large = run();
      support::quad(
          [&](double x) {
            // Calls made inside an integrand run one nesting level deeper, so large() is repeated
            // there before run(). The outer rule has several points below 0.5; nested keeps the
            // result of the last.
            if (x < 0.5) {
              large();
              nested = run();
            }
            return x;
          },
          0.0, 1.0, 1e-8, 1e-8, 1);
    }).join();
    // Ends the capture and discards the expected warnings. The join comes first, so the thread can
    // no longer write to it.
    testing::internal::GetCapturedStderr();
    // Shows that the limit was really exhausted, 21 * 19 = 399 evaluations for limit 10 and 21 *
    // 39 = 819 for 20; otherwise the two comparisons below would prove little.
    EXPECT_EQ(fresh.evaluations, 21 * (2 * c.limit - 1)) << "limit " << c.limit;
    EXPECT_EQ(after_large, fresh) << "limit " << c.limit;
    EXPECT_EQ(nested, fresh) << "limit " << c.limit;
  }
  // The value of the second case in a fresh process (SciPy 1.10: 0.53410065289896858).
  double first = 0;
  testing::internal::CaptureStderr();
  std::thread([&] {
    first = support::quad(cases[1].integrand, 0.0, 1.0, 1.49e-12, 1.49e-12, 20);
  }).join();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(first, 0.5341006528989688);
}

TEST(Brentq, RootsEndsAndErrors) {
  auto f = [](double x) { return x * x - 2; };
  EXPECT_NEAR(support::brentq(f, 0.0, 2.0), std::numbers::sqrt2, 4e-12);
  // A bracket given in reverse order finds the same root.
  EXPECT_NEAR(support::brentq(f, 2.0, 0.0), std::numbers::sqrt2, 4e-12);
  // An end where f is exactly zero is the root, whatever the other end.
  EXPECT_EQ(support::brentq([](double x) { return x - 3; }, 3.0, 10.0), 3.0);
  EXPECT_EQ(support::brentq([](double x) { return x - 3; }, -1.0, 3.0), 3.0);
  // f(2) = 2 and f(3) = 7 have the same sign, so nothing is bracketed.
  EXPECT_THROW_MSG(support::brentq(f, 2.0, 3.0), support::ValueError,
                   "f(a) and f(b) must have different signs");
  // The last argument caps the iterations; two are too few for this tolerance, and that is an
  // error rather than an approximate root.
  EXPECT_THROW(support::brentq(f, 0.0, 2.0, 2e-12, 4 * DBL_EPSILON, 2), support::RuntimeError);
  // f(1) is NaN, which has no usable sign to compare with f(0) = -1.
  EXPECT_THROW(support::brentq([](double x) { return x > 0.5 ? NAN : -1.0; }, 0.0, 1.0),
               support::ValueError);
}

TEST(Sweeps, NumpyFormulas) {
  const auto t = support::linspace(100.0, 590.0, 50);
  ASSERT_EQ(t.size(), 50u);
  // The step is (590 - 100) / 49 = 10, and points are start + i * step, not a running sum that
  // would gather rounding errors.
  EXPECT_EQ(t[1], 1.0 * 10.0 + 100.0);
  EXPECT_EQ(t.back(), 590.0);
  // A single point is the start; the step formula would divide by zero.
  EXPECT_EQ(support::linspace(5.0, 9.0, 1), std::vector<double>{5.0});
  EXPECT_TRUE(support::linspace(5.0, 9.0, 0).empty());
  // 2^62 doubles exceed what a vector can hold. std::vector reports that as std::length_error, so
  // the size has to be turned into bad_alloc.
  EXPECT_THROW(support::linspace(5.0, 9.0, 4611686018427387904), std::bad_alloc);  // > max_size
  EXPECT_EQ(support::arange(0.0, 1.0, 0.25), (std::vector<double>{0.0, 0.25, 0.5, 0.75}));
  EXPECT_EQ(support::arange(300.0, 301.0, 0.5).size(), 2u);
  EXPECT_TRUE(support::arange(5.0, 1.0, 1.0).empty());
  // The length is the quotient rounded up: 0.30000000000000004 / 0.1 comes out just above 3, which
  // gives 4 elements.
  EXPECT_EQ(support::arange(0.0, 0.30000000000000004, 0.1).size(), 4u);
}

TEST(Repr, PythonShortestRoundTrip) {
  // The cases straddle the switches to exponent form: 0.0001 stays positional but 1e-05 does not,
  // and 1e16 already has an exponent. Exponents have at least two digits, and negative zero keeps
  // its sign.
  const std::vector<std::pair<double, std::string>> cases = {
      {1.0, "1.0"},
      {0.045, "0.045"},
      {100.0, "100.0"},
      {1e16, "1e+16"},
      {1e-05, "1e-05"},
      {0.0001, "0.0001"},
      {-2.5e-7, "-2.5e-07"},
      {123456789012345.6, "123456789012345.6"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-0.0, "-0.0"},
      {1.5e300, "1.5e+300"},
      {NAN, "nan"},
      {INFINITY, "inf"},
      {-INFINITY, "-inf"},
      {50.0, "50.0"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(support::repr(x), text);
}

TEST(Special, LogisticAndDilogarithm) {
  EXPECT_EQ(support::expit(0.0), 0.5);
  EXPECT_EQ(support::expit(-800.0), 0.0);
  EXPECT_EQ(support::expit(800.0), 1.0);
  // expit(-800) underflows to 0, so taking its logarithm would give minus infinity; the logarithm
  // must be computed directly.
  EXPECT_NEAR(support::log_expit(-800.0), -800.0, 1e-12);
  EXPECT_NEAR(support::log_expit(0.0), -std::log(2.0), 1e-16);
  // The second argument is the Hurwitz offset; with 1 the sum is the Riemann zeta function, pi^2 /
  // 6 at 2.
  EXPECT_NEAR(support::zeta(2.0, 1.0), std::numbers::pi * std::numbers::pi / 6, 1e-15);
  EXPECT_NEAR(support::spence(0.0), std::numbers::pi * std::numbers::pi / 6, 1e-15);  // Li2(1)
  // spence(z) is Li2(1 - z), so 1 maps to Li2(0) = 0.
  EXPECT_EQ(support::spence(1.0), 0.0);
  // A negative argument asks for Li2 beyond 1, here Li2(2), which is not real.
  EXPECT_TRUE(std::isnan(support::spence(-1.0)));
}

TEST(Median, OddAndEvenCounts) {
  struct Case {
    std::vector<double> times;
    double expected;
  };
  // Inputs are unsorted on purpose: {4, 1, 3, 2} has the middle values 2 and 3, whose mean is 2.5.
  // The expected values are exact in binary, so equality can be tested.
  const std::vector<Case> cases = {
      {{0.25}, 0.25},
      {{0.5, 0.25}, 0.375},
      {{3.0, 1.0, 2.0}, 2.0},
      {{4.0, 1.0, 3.0, 2.0}, 2.5},
  };
  for (const auto& c : cases) EXPECT_EQ(support::median(c.times), c.expected);
  // An empty list has no middle element, so it is refused.
  EXPECT_THROW(support::median({}), support::ValueError);
}

}  // namespace
