// I_1/2 cut at x = 500 and the ionization-balance model built on it.
#include <gsl/gsl_sf_fermi_dirac.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Ne-T/Ne_T_Corvane3Vesk.hpp"
#include "support/numeric/linspace.hpp"
#include "support/runtime/errors.hpp"
#include "tests/common/expect_throw.hpp"

namespace {

using namespace Ne_T_Corvane3Vesk;

const double gamma_3_2 = std::sqrt(std::numbers::pi) / 2;

// Fj is I = Gamma(3/2) F_1/2, not normalized (its accuracy over eta: fermi_half_accuracy_test).
TEST(Corvane3VeskFj, IsTheUnnormalizedIntegral) {
  EXPECT_NEAR(Fj(0), 0.678094, 1e-6);
  EXPECT_NEAR(Fj(-5), 0.00595718, 1e-8);
  EXPECT_NEAR(Fj(10), 21.3445, 1e-4);
}

TEST(Corvane3VeskFj, RangeEndsAtFiveHundred) {
  // Far above the cut the integrand is sqrt(x) on the whole range: (2/3) 500^1.5.
  const double plateau = 2.0 / 3.0 * std::pow(500.0, 1.5);
  for (double eta : {600.0, 1e6}) EXPECT_NEAR(Fj(eta), plateau, 1e-8 * plateau) << eta;
  // Below the cut by a few kT the full integral still holds; at 450 the cut starts to show.
  EXPECT_NEAR(Fj(400), gamma_3_2 * gsl_sf_fermi_dirac_half(400), 1e-8 * Fj(400));
  EXPECT_LT(Fj(500), 0.999 * gamma_3_2 * gsl_sf_fermi_dirac_half(500));
  EXPECT_EQ(Fj(-800), 0.0);
}

TEST(Corvane3VeskModel, DensitiesOfStatesAndDopantsAtTheirLevels) {
  EXPECT_NEAR(m2Nc(300, 1.08), 2.8165e19, 1e15);
  EXPECT_NEAR(m2Nv(300, 0.55), 1.0236e19, 1e15);
  EXPECT_EQ(m2Nc(250, 0.7), m2Nv(250, 0.7));
  const double Ec = 1.12, ED = 0.045, Ev = 0.0, EA = 0.045;
  EXPECT_DOUBLE_EQ(NDp(Ec - ED, Ec, ED, 3e16, 300), 1e16);
  EXPECT_DOUBLE_EQ(NAm(Ev + EA, Ev, EA, 5e15, 300), 1e15);
  // Without dopants only the carriers remain.
  const double Nc = m2Nc(300, 1.08), Nv = m2Nv(300, 0.55);
  const double Ef = 0.4;
  EXPECT_EQ(deltaQ(Ef, Ec, Ev, ED, EA, 0, 0, 300, Nc, Nv),
            Nh(Ef, Ev, 300, Nv) - Ne(Ef, Ec, 300, Nc));
  // n = Nc F_1/2((Ef - Ec)/kT) near the band edge, where the relative tolerance holds.
  const double eta = (1.1 - Ec) / (KbT_const * 300);
  const double n = Nc * gsl_sf_fermi_dirac_half(eta);
  EXPECT_NEAR(Ne(1.1, Ec, 300, Nc), n, 1e-7 * n);
}

TEST(Corvane3VeskModel, OverflowingExponentialsTakeTheirLimits) {
  // (E_donor - Ef)/kT is about 1e4 at 5 K: exp overflows, N_D+ = ND and N_A- = 0.
  EXPECT_EQ(NDp(-5.0, 1.12, 0.045, 1e17, 5), 1e17);
  EXPECT_EQ(NAm(-5.0, 0.0, 0.045, 1e15, 5), 0.0);
}

TEST(Corvane3VeskSolve, EveryTemperatureOfTheDefaultSweepIsNeutral) {
  const Args a;
  for (double T : support::linspace(a.Tmin, a.Tmax, 50)) {
    const double Ef = solve_Ef(T, a);
    EXPECT_GT(Ef, 0.5 * a.Eg) << T;
    EXPECT_LT(Ef, a.Eg) << T;
    const double Nc = m2Nc(T, a.me), Nv = m2Nv(T, a.mh);
    EXPECT_LT(std::fabs(deltaQ(Ef, a.Eg, 0, a.ED, a.EA, a.ND, a.NA, T, Nc, Nv)), 1e-6 * a.ND) << T;
  }
}

TEST(Corvane3VeskSolve, OneSignedChargeEndsWithAnErrorInsteadOfWideningForever) {
  // A negative density keeps deltaQ of one sign: the capped integral cannot balance it.
  for (const auto& [ND, NA] : {std::pair{-1e25, 1e15}, std::pair{1e17, -1e25}}) {
    Args a;
    a.ND = ND;
    a.NA = NA;
    EXPECT_THROW_MSG(
        solve_Ef(300, a), support::RuntimeError,
        "Cannot bracket Ef: deltaQ keeps one sign on [-250.0, 251.12] eV at T=300.0 K");
  }
}

// The temperature goes into the solve unchecked. At 0 K there are no free carriers and the
// ionized dopants are steps: with ND > NA the charge changes sign at the donor level
// Ec - ED = 1.075 eV. Below 0 K the densities of states are NaN and the root finder refuses them.
TEST(Corvane3VeskSolve, ZeroKelvinPinsTheDonorLevelAndNegativeTemperaturesFail) {
  const Args a;
  EXPECT_NEAR(solve_Ef(0.0, a), a.Eg - a.ED, 1e-11);
  for (double T : {-50.0, double(NAN)}) EXPECT_THROW(solve_Ef(T, a), support::ValueError) << T;
}

// The comparison program fetches Fj as double(double): bound to Fj.
TEST(Corvane3VeskTable, FjIsTheEntryItsConsumerFetches) {
  const auto fj = table().function<double(double)>("Fj");
  for (double eta : {-5.0, 0.0, 10.0}) EXPECT_EQ(fj(eta), Fj(eta)) << eta;
}

}  // namespace
