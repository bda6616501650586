// Normalized F_j over [0, inf) and the charge-neutrality model in the carrier frame.
#include <gsl/gsl_sf_fermi_dirac.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Ne-T/Ne_T_pelmora.hpp"
#include "support/numeric/linspace.hpp"
#include "support/runtime/errors.hpp"
#include "tests/common/expect_throw.hpp"

namespace {

using namespace Ne_T_pelmora;

// The half order at two stated levels (its accuracy over eta: fermi_half_accuracy_test).
TEST(PelmoraFj, HalfOrderAtTwoLevels) {
  EXPECT_NEAR(Fj(0.5, 0), 0.7651470246, 1e-9);
  EXPECT_NEAR(Fj(0.5, -10), 4.540e-5, 1e-7);
}

TEST(PelmoraFj, EveryOrderIsDividedByGammaOfJPlusOne) {
  // Orders 0 and 1 have a gamma factor of 1, so the division shows at order 1.5.
  EXPECT_NEAR(Fj(0, 0), std::log(2.0), 1e-8);
  EXPECT_NEAR(Fj(1, 0), std::numbers::pi * std::numbers::pi / 12, 1e-8);
  EXPECT_NEAR(Fj(1.5, 2), gsl_sf_fermi_dirac_3half(2), 1e-8 * gsl_sf_fermi_dirac_3half(2));
}

TEST(PelmoraModel, DensitiesOfStatesAndReducedLevels) {
  EXPECT_NEAR(m2Nc(1.08, 300), 2.8165e19, 1e15);
  EXPECT_NEAR(m2Nv(0.56, 300), 1.0516e19, 1e15);
  // The density grows with T^(3/2), and 4^(3/2) = 8.
  EXPECT_NEAR(m2Nc(1.08, 1200) / m2Nc(1.08, 300), 8.0, 1e-12);
  EXPECT_EQ(fe(0.1, 1.12, 300), fe(0.1, 5.0, 300));
  // With the gap at 1.12, a level of -0.56 is equally far from both band edges.
  EXPECT_EQ(fh(-0.56, 1.12, 300), fe(-0.56, 1.12, 300));
}

TEST(PelmoraModel, DopantsAtTheirLevelsAndLimits) {
  // At its own level a donor is ionized to 1 / (1 + 2), and an acceptor in the next line to 1 / (1
  // + 4).
  EXPECT_DOUBLE_EQ(NDp(1.12 - 0.045, 1.12, 300, 3e16, 0.045), 1e16);
  EXPECT_DOUBLE_EQ(NAm(0.045, 300, 5e15, 0.045), 1e15);
  // The term 4 e^(-1 eV / kT), about 6e-17, is lost beside 1, so the result is exact.
  EXPECT_EQ(NAm(0.045 - 1, 300, 1e15, 0.045), 1e15);
  // NA / (1 + 4 exp(1 eV / kT)) at 300 K
  EXPECT_NEAR(NAm(0.045 + 1, 300, 1e15, 0.045) / 1e15, 4e-18, 0.3e-18);
  EXPECT_EQ(NAm(0.3, 300, 0.0, 0.045), 0.0);
  // The donor level sits at Eg - ED = 1.075 eV, above the carrier frame's Ec at 0.
  for (double T : {50.0, 300.0, 600.0})
    EXPECT_NEAR(NDp(0.0, 1.12, T, 1e16, 0.045), 1e16, 2e-9 * 1e16) << T;
}

TEST(PelmoraSolve, DefaultSweepFromEndToEnd) {
  const Args a;
  const std::vector<double> Ts = support::linspace(a.Tmin, a.Tmax, a.NT);
  for (double T : Ts) {
    const double Ef = solveEf(T, a);
    EXPECT_LT(std::fabs(deltaQ(Ef, T, a)), 1e-6 * a.ND) << T;
  }
  EXPECT_NEAR(solveEf(Ts.front(), a), -0.0226, 5e-5);
  EXPECT_NEAR(solveEf(Ts.back(), a), -0.4640, 5e-5);
}

TEST(PelmoraSolve, NoBracketUpToTwentyElectronvolts) {
  Args a;
  a.NA = 1e24;
  EXPECT_THROW_MSG(solveEf(50, a), support::RuntimeError, "Root bracket not found");
}

TEST(PelmoraSolve, TemperatureMustBeFiniteAndPositive) {
  for (double T : {0.0, -300.0, double(INFINITY)})
    EXPECT_THROW(solveEf(T, Args{}), support::ValueError);
}

// The comparison program fetches Fj as double(j, eta): bound to Fj.
TEST(PelmoraTable, FjIsTheEntryItsConsumerFetches) {
  const auto fj = table().function<double(double, double)>("Fj");
  for (double eta : {-3.0, 0.0, 30.0}) EXPECT_EQ(fj(0.5, eta), Fj(0.5, eta)) << eta;
}

}  // namespace
