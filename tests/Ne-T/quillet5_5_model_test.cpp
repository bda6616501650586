// Substituted-quadrature I_j with a break point, and the bracket-doubling neutrality solve.
#include <gsl/gsl_sf_fermi_dirac.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ne-T/Ne_T_quillet5_5.hpp"
#include "support/numeric/linspace.hpp"
#include "support/runtime/errors.hpp"
#include "tests/common/expect_throw.hpp"
#include "tests/common/neutral_level.hpp"

namespace {

using namespace Ne_T_quillet5_5;

TEST(QuilletFj, IsNotNormalizedAndFdHalfIsItsNormalization) {
  for (double eta : {-5.0, 0.0, 3.0, 50.0}) {
    const double i32 = std::tgamma(2.5) * gsl_sf_fermi_dirac_3half(eta);
    EXPECT_NEAR(Fj(1.5, eta), i32, 1e-10 * i32) << eta;
    const double i0 = std::log1p(std::exp(eta));
    EXPECT_NEAR(Fj(0.0, eta), i0, 1e-10 * i0) << eta;
    EXPECT_NEAR(fd_half(eta), 2 / std::sqrt(std::numbers::pi) * Fj(0.5, eta), 4e-16 * fd_half(eta));
  }
}

TEST(QuilletFj, NonFiniteEtaIsAnErrorOfTheQuadrature) {
  // +inf asks for break points on an infinite range, NaN for a NaN range.
  EXPECT_THROW(fd_half(INFINITY), support::ValueError);
  EXPECT_THROW(fd_half(NAN), support::ValueError);
  EXPECT_EQ(fd_half(-INFINITY), 0.0);
}

TEST(QuilletModel, DensityOfStatesScalesAsMassTimesTemperatureToThe1p5) {
  // 2 (m0 kB T / (2 pi hbar^2))^1.5 = 2.5094e19 cm^-3 at 300 K.
  EXPECT_NEAR(eff_dos(1.0, 300.0), 2.5094e19, 1e15);
  EXPECT_NEAR(eff_dos(2.0, 600.0) / eff_dos(1.0, 300.0), std::pow(4.0, 1.5), 1e-12);
}

TEST(QuilletModel, DopantsAtTheirLevelsAndExactZeros) {
  const CarrierOptions a;
  const double T = 300;
  EXPECT_NEAR(carriers(a.Eg - a.ED, T, a).Nd_ion, a.ND / 3, 1e-12 * a.ND);
  EXPECT_NEAR(carriers(a.EA, T, a).Na_ion, a.NA / 5, 1e-12 * a.NA);
  const CarrierOptions none{.ND = 0.0, .NA = 0.0};
  const auto c = carriers(0.5, T, none);
  EXPECT_EQ(c.Nd_ion, 0.0);
  EXPECT_EQ(c.Na_ion, 0.0);
  // Below one dopant per cm^3 the net charge is divided by 1, not by the sum.
  EXPECT_EQ(neutrality(0.5, T, none), c.p - c.n);
}

// The net charge over ND + NA vanishes at the textbook neutral level (solved in the test with
// GSL's F_1/2) and changes sign across it, from positive below to negative above.
TEST(QuilletModel, NeutralityChangesSignAtTheNeutralLevel) {
  const CarrierOptions a;
  const double Ef = neutral_level::at({a.Eg, a.me, a.mh, a.ND, a.NA, a.ED, a.EA}, 300.0).Ef;
  EXPECT_LT(std::fabs(neutrality(Ef, 300.0, a)), 1e-9);
  EXPECT_GT(neutrality(Ef - 1e-4, 300.0, a), 1e-3);
  EXPECT_LT(neutrality(Ef + 1e-4, 300.0, a), -1e-3);
  EXPECT_NEAR(solve_Ef(300.0, a), Ef, 1e-9);
}

TEST(QuilletSolve, DefaultSweepAndRowsSolveSilentlyToNeutrality) {
  const CarrierOptions a;
  std::vector<double> Ts = support::linspace(a.Tmin, a.Tmax, 200);
  for (double T : support::arange(a.Tmin, a.Tmax + 1e-9, 50.0)) Ts.push_back(T);
  testing::internal::CaptureStderr();
  for (double T : Ts) {
    const double Ef = solve_Ef(T, a);
    EXPECT_TRUE(Ef > 0 && Ef < a.Eg) << T;
    EXPECT_NEAR(neutrality(Ef, T, a), 0.0, 1e-9) << T;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(QuilletSolve, ZeroAtAnEndCountsAsABracket) {
  // No carriers and no dopants: the charge is 0 at mid-gap -/+ 0.1 eV, the lower end is the root.
  const CarrierOptions nothing{.me = 0.0, .mh = 0.0, .ND = 0.0, .NA = 0.0};
  EXPECT_EQ(solve_Ef(300.0, nothing), 1.12 / 2.0 - 0.1);
}

TEST(QuilletSolve, NoBracketNamesTheTemperatureInItsShortestForm) {
  // No electrons and a negative NA: the net charge is positive at every tested width.
  const CarrierOptions never{.me = 0.0, .ND = 0.0, .NA = -1e16};
  testing::internal::CaptureStderr();
  for (const auto& [T, message] : std::vector<std::pair<double, std::string>>{
           {50.0, "T=50.0 K でEfのブラケットが見つかりません"},
           {123.456789, "T=123.456789 K でEfのブラケットが見つかりません"}})
    EXPECT_THROW_MSG(solve_Ef(T, never), support::RuntimeError, message);
  testing::internal::GetCapturedStderr();
}

TEST(QuilletSolve, TemperatureMustBeFiniteAndPositive) {
  for (double T : std::vector<double>{0.0, -10.0, INFINITY, NAN})
    EXPECT_THROW(solve_Ef(T, CarrierOptions{}), support::ValueError) << T;
}

// The comparison program fetches fd_half as double(double): bound to fd_half.
TEST(QuilletTable, FdHalfIsTheEntryItsConsumerFetches) {
  const auto f = table().function<double(double)>("fd_half");
  for (double eta : {-5.0, 1.0, 50.0}) EXPECT_EQ(f(eta), fd_half(eta)) << eta;
}

}  // namespace
