// The Fermi-Dirac integral I_r(eta) of any order: method boundaries, the series, the closed forms
// of the integer orders, errors, and accuracy against GSL's normalized F_j times Gamma(j + 1).
#include "Ne-T/lumofermi_integral.hpp"

#include <gsl/gsl_sf_fermi_dirac.h>
#include <gsl/gsl_sf_zeta.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "support/runtime/errors.hpp"
#include "tests/common/expect_throw.hpp"

namespace {

namespace lf = lumofermi_integral;
using lf::detail::DegenerateFermiDirac;
using lf::detail::FermiIntegral_core;
using lf::detail::NonDegenerateFermiDirac;

constexpr double epsabs = 1e-10;
constexpr double epsrel = 1e-8;
constexpr int limit = 50;

double core(double eta, double r) { return FermiIntegral_core(eta, r, epsabs, epsrel, limit); }

// Three quadrature panels, each within max(epsabs, epsrel |I_panel|), and the panels of a
// positive integrand add up to I.
double quadrature_tolerance(double I) { return 3 * epsabs + epsrel * std::fabs(I); }

TEST(LumofermiCoefficients, DirichletEtaAtTheEvenIntegers) {
  const std::vector<double> expected = {0.8224670334241132, 0.9470328294972459, 0.9855510912974351,
                                        0.9962330018526479, 0.9990395075982716, 0.9997576851438582,
                                        0.9999391703459797, 0.9999847642149061, 0.9999961878696101,
                                        0.9999990466115815};
  ASSERT_EQ(lf::_deg_coeffs.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(lf::_deg_coeffs[i], expected[i], 5e-16) << i;  // two ulp: the zeta differs
  EXPECT_TRUE(lf::generate_sommerfeld_coeffs(0).empty());
  const auto one = lf::generate_sommerfeld_coeffs(1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_DOUBLE_EQ(one[0], std::numbers::pi * std::numbers::pi / 12);
}

// Which method answers on each side of a boundary: the series gives the same bits exactly on
// its side only, and both sides agree with GSL.
TEST(LumofermiCore, MethodBoundaries) {
  struct Case {
    double eta, r;
    double (*series)(double, double);
    bool by_series;
  };
  const auto deg = &DegenerateFermiDirac;
  const auto nondeg = [](double eta, double r) { return NonDegenerateFermiDirac(eta, r); };
  const Case cases[] = {
      {26.0, 0.5, deg, true},     {25.999, 0.5, deg, false},       {28.0, 1.5, deg, true},
      {27.999, 1.5, deg, false},  {-0.1, 0.5, nondeg, false},      {-0.1000001, 0.5, nondeg, true},
      {-0.1, 1.5, nondeg, false}, {-0.1000001, 1.5, nondeg, true},
  };
  for (const Case& c : cases) {
    const double v = core(c.eta, c.r);
    EXPECT_EQ(v == c.series(c.eta, c.r), c.by_series) << c.eta << " " << c.r;
    const double gsl = c.r == 0.5 ? std::tgamma(1.5) * gsl_sf_fermi_dirac_half(c.eta)
                                  : std::tgamma(2.5) * gsl_sf_fermi_dirac_3half(c.eta);
    EXPECT_NEAR(v, gsl, quadrature_tolerance(gsl)) << c.eta << " " << c.r;
  }
}

TEST(LumofermiCore, HalfOrderAtZeroIsTheClosedForm) {
  // I_1/2(0) = Gamma(3/2) (1 - 2^-1/2) zeta(3/2) ~ 0.678094.
  const double expected = std::tgamma(1.5) * (1 - std::pow(2.0, -0.5)) * gsl_sf_zeta(1.5);
  EXPECT_NEAR(core(0.0, 0.5), expected, quadrature_tolerance(expected));
}

// A quadrature that stops at its subinterval limit warns once for each of the three panels (the
// root singularity of r = -0.25 keeps the first panel from converging in one rule too).
TEST(LumofermiCore, EachPanelWarnsOnce) {
  const std::string warning =
      "IntegrationWarning: The maximum number of subdivisions (1) has been achieved.\n";
  for (const std::string& expected : {warning + warning + warning, std::string()}) {
    testing::internal::CaptureStderr();
    FermiIntegral_core(5.0, -0.25, 1e-300, 1e-13, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
  }
}

TEST(LumofermiNonDegenerate, SingleTermBelowMinus20AndTermLimit) {
  const double g = std::tgamma(1.5);
  EXPECT_EQ(NonDegenerateFermiDirac(-20.000001, 0.5), g * std::exp(-20.000001));
  // At -20 the series is summed: the second term e^-40 / 2^1.5 is included.
  const double e = std::exp(-20.0);
  EXPECT_NEAR(NonDegenerateFermiDirac(-20.0, 0.5), g * (e - e * e / std::pow(2.0, 1.5)), 1e-30);
  EXPECT_NE(NonDegenerateFermiDirac(-20.0, 0.5), g * e);
  // max_terms counts terms; the series runs in pairs.
  const double eta = -1.0;
  double four = 0;
  for (int k = 1; k <= 4; ++k) four += (k % 2 ? 1 : -1) * std::exp(k * eta) / std::pow(k, 1.5);
  EXPECT_NEAR(NonDegenerateFermiDirac(eta, 0.5, 1e-10, 5), g * four, 1e-16);
  EXPECT_EQ(NonDegenerateFermiDirac(eta, 0.5, 1e-10, 1), 0.0);
  EXPECT_EQ(NonDegenerateFermiDirac(eta, 0.5, 1e-10, 0), 0.0);
}

TEST(LumofermiCore, QuadratureOfANaNLevelIsNaN) {
  EXPECT_TRUE(std::isnan(lf::FermiIntegral_half(NAN)));
  EXPECT_EQ(lf::FermiIntegral_half(-INFINITY), 0.0);
  EXPECT_EQ(lf::FermiIntegral_half(INFINITY), INFINITY);
}

// Accuracy over eta in [-50, 100] for the orders that go to the core (every method) and the
// three closed forms, against GSL's normalized F_j times Gamma(j + 1).
TEST(LumofermiAccuracy, AgreesWithGslFromMinus50To100) {
  struct Order {
    double r;
    double (*I)(double);
  };
  const Order orders[] = {
      {0.5, [](double eta) { return std::tgamma(1.5) * gsl_sf_fermi_dirac_half(eta); }},
      {1.5, [](double eta) { return std::tgamma(2.5) * gsl_sf_fermi_dirac_3half(eta); }},
      {2.0, [](double eta) { return 2 * gsl_sf_fermi_dirac_int(2, eta); }},
      {3.0, [](double eta) { return 6 * gsl_sf_fermi_dirac_int(3, eta); }},
      {-1.0, [](double eta) { return gsl_sf_fermi_dirac_int(-1, eta); }},
      {0.0, &gsl_sf_fermi_dirac_0},
      {1.0, &gsl_sf_fermi_dirac_1},
  };
  for (const Order& o : orders) {
    const double gamma = std::tgamma(o.r + 1);
    const bool closed_form = o.r == -1.0 || o.r == 0.0 || o.r == 1.0;
    for (double eta = -50; eta <= 100; eta += 0.25) {
      const double expected = o.I(eta);
      double tol;
      if (closed_form)
        tol = 1e-13 * expected;  // GSL's own F_0 is off by 1.5e-14 at eta = -5
      else if (eta >= 25 + 2 * o.r)
        tol = 3e-13 * expected;  // Sommerfeld: ten terms of an asymptotic series
      else if (eta < -20)
        tol = 1e-9 * expected;  // the first term alone: e^eta / 2^(r+1) relative
      else if (eta < -0.1)
        tol = 1e-9 * gamma * std::max(expected / gamma, 1.0);  // pairs until one is < 1e-10
      else
        tol = quadrature_tolerance(expected);
      EXPECT_NEAR(lf::FermiIntegral_fast(eta, o.r), expected, tol) << "r=" << o.r << " eta=" << eta;
    }
  }
}

// Orders within max(1e-9 |r|, 1e-12) of -1, 0, 1 take the closed form; others go to the core
// with r rounded to 10 decimals.
TEST(LumofermiFront, IntegerTestOfTheOrder) {
  const double eta = 0.7;
  EXPECT_EQ(lf::FermiIntegral_fast(eta, 1 + 5e-10), lf::FermiIntegral_fast(eta, 1));
  EXPECT_EQ(lf::FermiIntegral_fast(eta, 1 + 2e-9, epsabs, epsrel, limit, false),
            core(eta, 1.000000002));
  EXPECT_EQ(lf::FermiIntegral_fast(eta, 5e-13), std::log1p(std::exp(eta)));
  EXPECT_EQ(lf::FermiIntegral_fast(eta, 2e-12, epsabs, epsrel, limit, false), core(eta, 0.0));
  EXPECT_EQ(lf::FermiIntegral_fast(eta, 2, epsabs, epsrel, limit, false), core(eta, 2.0));
  EXPECT_EQ(lf::FermiIntegral_fast(eta, -1 - 1e-12), 1 / (1 + std::exp(-eta)));
}

TEST(LumofermiFront, ClosedFormsAtTheirSwitches) {
  EXPECT_DOUBLE_EQ(lf::FermiIntegral_fast(0.0, 0), std::log(2.0));
  EXPECT_EQ(lf::FermiIntegral_fast(0.0, -1), 0.5);
  const double pi2_6 = std::numbers::pi * std::numbers::pi / 6.0;
  // At 100 the dilogarithm -Li2(-e^100) = 100^2/2 + pi^2/6 + Li2(-e^-100), the last ~ -4e-44.
  EXPECT_NEAR(lf::FermiIntegral_fast(100.0, 1), 5000 + pi2_6, 1e-12);
  EXPECT_DOUBLE_EQ(lf::FermiIntegral_fast(100.5, 1), 0.5 * 100.5 * 100.5 + pi2_6);
  // ln(1 + e^eta) without overflow at large eta.
  EXPECT_DOUBLE_EQ(lf::FermiIntegral_fast(800.0, 0), 800.0);
}

TEST(LumofermiFront, EtaIsRoundedToTenDecimals) {
  EXPECT_EQ(lf::FermiIntegral_fast(0.12345678901234, 0.5, epsabs, epsrel, limit, false),
            core(0.123456789, 0.5));
  EXPECT_EQ(lf::FermiIntegral_half(1.00000000001), lf::FermiIntegral_half(1.00000000002));
}

TEST(LumofermiErrors, OrdersAndOverflows) {
  EXPECT_THROW(lf::FermiIntegral_fast(1.0, NAN), support::ValueError);
  EXPECT_THROW(lf::FermiIntegral_fast(1.0, INFINITY), support::OverflowError);
  EXPECT_THROW(lf::FermiIntegral_fast(1.0, -INFINITY), support::OverflowError);
  // eta^2 of the r = 1 asymptote; eta^1.5 of the Sommerfeld series (~3.2e205 for r = 0.5).
  EXPECT_THROW(lf::FermiIntegral_fast(2e154, 1), support::OverflowError);
  EXPECT_NO_THROW(lf::FermiIntegral_half(3e205));
  EXPECT_THROW(lf::FermiIntegral_half(4e205), support::OverflowError);
  // Gamma(r + 1) at a pole in the non-degenerate series.
  EXPECT_THROW_MSG(lf::FermiIntegral_fast(-5.0, -2.0), support::ValueError, "math domain error");
  // A power of the integrand beyond the double range leaves the quadrature as its error.
  EXPECT_THROW(lf::FermiIntegral_fast(0.0, 200.0), support::OverflowError);
  EXPECT_THROW(lf::_func_Fr_x2(0.0, 0.0, -1.0), support::ZeroDivisionError);
}

// The exact binary value rounded half to even at the 10th decimal: glibc's printf rounds the
// exact value, so "%.10f" read back by strtod is an independent oracle.
double printf_round(double x, int ndigit) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", ndigit, x);
  return std::strtod(buf, nullptr);
}

TEST(LumofermiRoundKey, ExactTiesAndOracle) {
  struct Case {
    double x;
    int ndigit;
    double expected;
  };
  const double tie = std::ldexp(1.0, -11);  // 0.00048828125
  const Case cases[] = {
      {tie, 10, 0.0004882812},
      {-tie, 10, -0.0004882812},
      {3 * tie, 10, 0.0014648438},  // ...437|5: the odd digit goes up
      {std::nextafter(tie, 1.0), 10, 0.0004882813},
      {std::nextafter(tie, 0.0), 10, 0.0004882812},
      {0.12345678901234, 10, 0.123456789},
      {1.00000000001, 10, 1.0},
      {-1e-12, 10, -0.0},
      {2.5, 0, 2.0},
      {1250.0, -2, 1200.0},
      {1350.0, -2, 1400.0},
      {1234.5, -2, 1200.0},
      {0.5, 400, 0.5},
      {123.0, -400, 0.0},
  };
  for (const Case& c : cases) {
    const double got = lf::_round_key(c.x, c.ndigit);
    EXPECT_EQ(got, c.expected) << c.x << " " << c.ndigit;
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.x;
  }
  EXPECT_TRUE(std::isnan(lf::_round_key(NAN)));
  EXPECT_EQ(lf::_round_key(-INFINITY), -INFINITY);
  EXPECT_THROW(lf::_round_key(1.7976931348623157e308, -308), support::OverflowError);

  // Random magnitudes from 1e-13 to 1e9 (both the scaled-integer path and the exact one),
  // and the ties k / 2^11 and k / 2^12, whose exact decimals end in 5 at the 11th place.
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> exponent(-13, 9);
  std::vector<double> xs;
  for (int i = 0; i < 20000; ++i) xs.push_back((i % 2 ? -1 : 1) * std::pow(10.0, exponent(rng)));
  for (int k = 1; k < 5000; ++k) {
    xs.push_back(k * tie);
    xs.push_back(1e5 + k * tie);
  }
  for (double x : xs) {
    ASSERT_EQ(lf::_round_key(x), printf_round(x, 10)) << std::hexfloat << x;
    ASSERT_EQ(lf::_round_key(x, 3), printf_round(x, 3)) << std::hexfloat << x;
  }
}

}  // namespace
