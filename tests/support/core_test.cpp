// Numerical core of support/: quadrature, root finder, sweeps, repr, special functions.
#include <gsl/gsl_sf_dilog.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/brentq.hpp"
#include "support/errors.hpp"
#include "support/linspace.hpp"
#include "support/median.hpp"
#include "support/quad.hpp"
#include "support/repr.hpp"
#include "support/special.hpp"

namespace {

TEST(Quad, FiniteBreakPointsAndSemiInfiniteAgreeWithClosedForms) {
  struct Case {
    const char* what;
    double value, expected;
  };
  const double pts[] = {1.0};
  const std::vector<Case> cases = {
      {"x^2 on [0, 3]", support::quad([](double x) { return x * x; }, 0.0, 3.0), 9.0},
      {"reversed interval", support::quad([](double x) { return x * x; }, 3.0, 0.0), -9.0},
      {"|x - 1| with a break point", support::quad([](double x) { return std::fabs(x - 1); }, 0.0, 3.0, 0.0, 1e-12, 50, pts), 2.5},
      {"e^-x on [0, inf)", support::quad([](double x) { return std::exp(-x); }, 0.0, INFINITY), 1.0},
      {"empty interval", support::quad([](double x) { return x; }, 2.0, 2.0), 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-10) << c.what;
}

TEST(Quad, NestedCallsKeepTheirOwnWorkspace) {
  // Integral over the unit square of x*y = 1/4.
  const double v = support::quad(
      [](double x) { return support::quad([x](double y) { return x * y; }, 0.0, 1.0); }, 0.0, 1.0);
  EXPECT_NEAR(v, 0.25, 1e-12);
}

TEST(Quad, InvalidInputIsAValueError) {
  auto f = [](double x) { return x; };
  const double pts[] = {5.0};
  EXPECT_THROW(support::quad(f, 0.0, 1.0, 0.0, 0.0), support::ValueError);
  EXPECT_THROW(support::quad(f, 0.0, 1.0, 1e-8, 1e-8, 0), support::ValueError);
  EXPECT_THROW(support::quad(f, 0.0, 1.0, 1e-8, 1e-8, 50, pts), support::ValueError);
  EXPECT_THROW(support::quad(f, -INFINITY, 1.0), support::ValueError);
}

TEST(Quad, SubdivisionLimitWarnsOnceAndReturnsTheValue) {
  auto wiggly = [](double x) { return std::sin(1000 * x) * std::sqrt(x); };
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) support::quad(wiggly, 0.0, 10.0, 1e-14, 1e-14, 3);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "IntegrationWarning: The maximum number of subdivisions (3) has been achieved.\n");
}

TEST(Brentq, RootsEndsAndErrors) {
  auto f = [](double x) { return x * x - 2; };
  EXPECT_NEAR(support::brentq(f, 0.0, 2.0), std::numbers::sqrt2, 4e-12);
  EXPECT_NEAR(support::brentq(f, 2.0, 0.0), std::numbers::sqrt2, 4e-12);
  // An end where f is exactly zero is the root, whatever the other end.
  EXPECT_EQ(support::brentq([](double x) { return x - 3; }, 3.0, 10.0), 3.0);
  EXPECT_EQ(support::brentq([](double x) { return x - 3; }, -1.0, 3.0), 3.0);
  try {
    support::brentq(f, 2.0, 3.0);
    ADD_FAILURE() << "no error for ends of one sign";
  } catch (const support::ValueError& e) {
    EXPECT_STREQ(e.what(), "f(a) and f(b) must have different signs");
  }
  EXPECT_THROW(support::brentq(f, 0.0, 2.0, 2e-12, 4 * DBL_EPSILON, 2), support::RuntimeError);
  EXPECT_THROW(support::brentq([](double x) { return x > 0.5 ? NAN : -1.0; }, 0.0, 1.0),
               support::ValueError);
}

TEST(Sweeps, NumpyFormulas) {
  const auto t = support::linspace(100.0, 590.0, 50);
  ASSERT_EQ(t.size(), 50u);
  EXPECT_EQ(t[1], 1.0 * 10.0 + 100.0);
  EXPECT_EQ(t.back(), 590.0);
  EXPECT_EQ(support::linspace(5.0, 9.0, 1), std::vector<double>{5.0});
  EXPECT_TRUE(support::linspace(5.0, 9.0, 0).empty());
  EXPECT_THROW(support::linspace(5.0, 9.0, 4611686018427387904), std::bad_alloc);  // > max_size
  EXPECT_EQ(support::arange(0.0, 1.0, 0.25), (std::vector<double>{0.0, 0.25, 0.5, 0.75}));
  EXPECT_EQ(support::arange(300.0, 301.0, 0.5).size(), 2u);
  EXPECT_TRUE(support::arange(5.0, 1.0, 1.0).empty());
  EXPECT_EQ(support::arange(0.0, 0.30000000000000004, 0.1).size(), 4u);
}

TEST(Repr, PythonShortestRoundTrip) {
  const std::vector<std::pair<double, std::string>> cases = {
      {1.0, "1.0"},       {0.045, "0.045"},  {100.0, "100.0"},  {1e16, "1e+16"},
      {1e-05, "1e-05"},   {0.0001, "0.0001"}, {-2.5e-7, "-2.5e-07"}, {123456789012345.6, "123456789012345.6"},
      {0.1 + 0.2, "0.30000000000000004"}, {-0.0, "-0.0"}, {1.5e300, "1.5e+300"},
      {NAN, "nan"},       {INFINITY, "inf"},  {-INFINITY, "-inf"}, {50.0, "50.0"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(support::repr(x), text);
}

TEST(Special, LogisticAndDilogarithm) {
  EXPECT_EQ(support::expit(0.0), 0.5);
  EXPECT_EQ(support::expit(-800.0), 0.0);
  EXPECT_EQ(support::expit(800.0), 1.0);
  EXPECT_NEAR(support::log_expit(-800.0), -800.0, 1e-12);
  EXPECT_NEAR(support::log_expit(0.0), -std::log(2.0), 1e-16);
  EXPECT_NEAR(support::zeta(2.0, 1.0), std::numbers::pi * std::numbers::pi / 6, 1e-15);
  EXPECT_NEAR(support::spence(0.0), std::numbers::pi * std::numbers::pi / 6, 1e-15);  // Li2(1)
  EXPECT_EQ(support::spence(1.0), 0.0);
  EXPECT_TRUE(std::isnan(support::spence(-1.0)));
}

TEST(Median, OddAndEvenCounts) {
  struct Case {
    std::vector<double> times;
    double expected;
  };
  const std::vector<Case> cases = {
      {{0.25}, 0.25},
      {{0.5, 0.25}, 0.375},
      {{3.0, 1.0, 2.0}, 2.0},
      {{4.0, 1.0, 3.0, 2.0}, 2.5},
  };
  for (const auto& c : cases) EXPECT_EQ(support::median(c.times), c.expected);
  EXPECT_THROW(support::median({}), support::ValueError);
}

}  // namespace
