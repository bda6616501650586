// Panel-quadrature F_j and the charge-neutrality model with its record.
#include <gsl/gsl_sf_fermi_dirac.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ne-T/Ne_T_sol.hpp"
#include "support/numeric/linspace.hpp"
#include "support/runtime/errors.hpp"
#include "tests/common/expect_throw.hpp"
#include "tests/common/neutral_level.hpp"

namespace {

using namespace Ne_T_sol;

TEST(SolFj, OtherOrdersAreNormalizedByGammaOfJPlusOne) {
  for (double eta : {-5.0, 0.0, 3.0, 50.0}) {
    EXPECT_NEAR(Fj(eta, 1.5), gsl_sf_fermi_dirac_3half(eta),
                2e-9 * gsl_sf_fermi_dirac_3half(eta) + 1e-11)
        << eta;
    EXPECT_NEAR(Fj(eta, 0.0), std::log1p(std::exp(eta)), 2e-9 * std::log1p(std::exp(eta)) + 1e-11)
        << eta;
  }
  EXPECT_EQ(Fj(2.0), Fj(2.0, 0.5));
  EXPECT_GT(Fj(0.0, -0.4), 0.0);
}

TEST(SolFj, PanelsSplitOffTheOccupiedRegionAndMergeEqualCuts) {
  // The cuts are square roots of 0, eta - 40, eta and eta + 80, and those not above 0 are dropped.
  // At eta = 50 this gives the roots of 10, 50 and 130; at 40 the first one falls on 0 and merges.
  // For negative eta the upper end stays at the root of 80 and does not move to 79.9.
  const std::vector<std::pair<double, std::vector<double>>> cases = {
      {-0.1, {0.0, std::sqrt(80.0)}},
      {0.0, {0.0, std::sqrt(80.0)}},
      {40.0, {0.0, std::sqrt(40.0), std::sqrt(120.0)}},
      {50.0, {0.0, std::sqrt(10.0), std::sqrt(50.0), std::sqrt(130.0)}},
      {1e20, {0.0, 1e10}},  // eta - 40, eta and eta + 80 round together
  };
  for (const auto& [eta, expected] : cases) {
    const auto [t, n] = detail::panel_cuts(eta);
    // Only the first n entries of the returned array are cuts, so the comparison leaves out the
    // rest.
    EXPECT_EQ(std::vector<double>(t.begin(), t.begin() + n), expected) << "eta=" << eta;
  }
  // Degenerate limit F_1/2 -> eta^1.5 / Gamma(5/2) on the single merged panel.
  EXPECT_NEAR(Fj(1e20), 1e30 / std::tgamma(2.5), 1e-8 * 1e30);
}

TEST(SolFj, UnderflowOfTheScaleGivesExactZero) {
  // The smallest positive double is about 4.9e-324, near exp(-744.4), so exp(-746) rounds to 0.
  // exp(-700), about 1e-304, is still an ordinary number.
  EXPECT_EQ(Fj(-1000.0), 0.0);
  EXPECT_EQ(Fj(-746.0), 0.0);
  EXPECT_GT(Fj(-700.0), 0.0);
}

TEST(SolFj, RejectsNonFiniteEtaWhateverJAndOrdersAtOrBelowMinusHalf) {
  const std::vector<std::pair<double, double>> bad = {
      {NAN, 0.5}, {INFINITY, 0.5}, {-INFINITY, 0.5}, {NAN, -3.0}, {0.0, -0.5}, {1.0, -2.0}};
  for (const auto& [eta, j] : bad)
    EXPECT_THROW_MSG(Fj(eta, j), support::ValueError, "Fj requires finite eta and j > -0.5");
}

TEST(SolModel, TextFormEqualityAndHash) {
  EXPECT_EQ(
      repr(Model{}),
      "Model(Eg=1.12, me=1.08, mh=0.56, ND=1e+16, NA=0.0, Ed=0.045, Ea=0.045, gD=2.0, gA=4.0)");
  const Model m{.Eg = 1e15, .ND = 1.5e18, .Ed = 1e-5};
  EXPECT_EQ(repr(m),
            "Model(Eg=1000000000000000.0, me=1.08, mh=0.56, ND=1.5e+18, NA=0.0, Ed=1e-05, "
            "Ea=0.045, gD=2.0, gA=4.0)");
  const Model by_position{1.12, 1.08};
  EXPECT_EQ(by_position, Model{});
  EXPECT_NE(m, Model{});
  EXPECT_EQ(std::hash<Model>{}(Model{.NA = -0.0}), std::hash<Model>{}(Model{}));
}

TEST(SolModel, DensitiesOfStates) {
  // 2 (2 pi m0 kB T / h^2)^1.5 = 2.5094e19 cm^-3 at 300 K.
  EXPECT_NEAR(m2Nc(1.0, 300.0), 2.5094e19, 1e15);
  EXPECT_EQ(m2Nv(0.56, 300.0), m2Nc(0.56, 300.0));
  // Doubling both mass and temperature multiplies the product by 4, and 4^1.5 = 8.
  EXPECT_NEAR(m2Nc(2.0, 600.0) / m2Nc(1.0, 300.0), std::pow(4.0, 1.5), 1e-12);
}

TEST(SolModel, DopantsAtTheirLevelsAndExactZeros) {
  const Model s{.ND = 3e16, .NA = 5e15};
  const double T = 300;
  EXPECT_NEAR(NDp(s.Eg - s.Ed, T, s), s.ND / 3, 1e-12 * s.ND);
  EXPECT_NEAR(NAm(s.Ea, T, s), s.NA / 5, 1e-12 * s.NA);
  const Model none{.ND = 0.0, .NA = 0.0};
  EXPECT_EQ(NDp(0.3, T, none), 0.0);
  EXPECT_EQ(NAm(0.3, T, none), 0.0);
  // The net charge vanishes at the textbook neutral level (solved here with GSL's F_1/2) and
  // changes sign across it, from positive below to negative above.
  const double Ef = neutral_level::at({s.Eg, s.me, s.mh, s.ND, s.NA, s.Ed, s.Ea, s.gD, s.gA}, T).Ef;
  EXPECT_LT(std::fabs(deltaQ(Ef, T, s)), 1e-6 * s.ND);
  EXPECT_GT(deltaQ(Ef - 1e-4, T, s), 1e-3 * s.ND);
  EXPECT_LT(deltaQ(Ef + 1e-4, T, s), -1e-3 * s.ND);
  EXPECT_NEAR(solve(T, s), Ef, 1e-9);
  EXPECT_THROW(NDp(0.3, T, Model{.gD = 0.0}), support::ValueError);
  EXPECT_THROW(NAm(0.3, T, Model{.gA = -1.0}), support::ValueError);
}

TEST(SolModel, OccupationsAreComplementary) {
  const xt::xarray<double> E = {0.0, 0.5, 1.0};
  const auto e = fe(E, 0.5, 300.0);
  const auto h = fh(E, 0.5, 300.0);
  EXPECT_DOUBLE_EQ(e(1), 0.5);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(e(i) + h(i), 1.0);
  EXPECT_EQ(fe(xt::xarray<double>(0.5), 0.5, 300.0)(), 0.5);
}

TEST(SolSolve, DefaultRecordAt300KLiesBetweenMidGapAndEc) {
  const Model s;
  const double Ef = solve(300.0, s);
  EXPECT_GT(Ef, s.Eg / 2);
  EXPECT_LT(Ef, s.Eg);
  // Nearly all donors ionized: n ~ ND, so Ef ~ Ec + kT ln(ND/Nc) (about 0.86 eV).
  EXPECT_NEAR(Ne(Ef, 300.0, s), s.ND, 0.01 * s.ND);
  EXPECT_NEAR(deltaQ(Ef, 300.0, s) / s.ND, 0.0, 1e-9);
}

TEST(SolSolve, EveryTemperatureOfTheDefaultSweepSolvesSilently) {
  const Model s;
  // Capturing stderr turns any warning printed during the sweep into a failure at the end.
  testing::internal::CaptureStderr();
  for (double T : support::linspace(50, 600, 112)) {
    const double Ef = solve(T, s);
    EXPECT_TRUE(Ef > 0 && Ef < s.Eg) << T;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(SolSolve, ZeroChargeAtTheFirstLowerEndIsTheRoot) {
  // No carriers and no dopants: the charge is 0 everywhere, the first bracket is [0, Eg].
  const Model nothing{.me = 0.0, .mh = 0.0, .ND = 0.0, .NA = 0.0};
  EXPECT_EQ(solve(300.0, nothing), 0.0);
}

TEST(SolSolve, FailuresNameTheTemperature) {
  struct Case {
    Model s;
    double T;
    const char* message;
  };
  // me = 0 leaves no electrons and a negative NA keeps the charge positive at every upper end.
  const Model never{.me = 0.0, .ND = 0.0, .NA = -1e16};
  const std::vector<Case> cases = {
      {Model{.ND = INFINITY}, 300.0, "Nonfinite charge at T=300 K"},
      {Model{.ND = INFINITY}, 50.5, "Nonfinite charge at T=50.5 K"},
      {Model{.mh = -1.0}, 123.456789, "Nonfinite charge at T=123.457 K"},
      {never, 300.0, "Cannot bracket Ef at T=300 K"},
      {never, 50.5, "Cannot bracket Ef at T=50.5 K"},
  };
  // Half-widths up to 1e23 eV make the quadrature warn about roundoff on the way.
  testing::internal::CaptureStderr();
  for (const auto& c : cases) EXPECT_THROW_MSG(solve(c.T, c.s), support::RuntimeError, c.message);
  testing::internal::GetCapturedStderr();
}

TEST(SolSolve, TemperatureMustBeFiniteAndPositive) {
  for (double T : std::vector<double>{0.0, -10.0, INFINITY, NAN})
    EXPECT_THROW(solve(T, Model{}), support::ValueError) << T;
}

// The comparison program fetches Fj as double(eta, j): bound to Fj.
TEST(SolTable, FjIsTheEntryItsConsumerFetches) {
  const auto fj = table().function<double(double, double)>("Fj");
  for (double eta : {-5.0, 1.0, 50.0}) EXPECT_EQ(fj(eta, 0.5), Fj(eta)) << eta;
  EXPECT_EQ(fj(1.0, 1.5), Fj(1.0, 1.5));
}

}  // namespace
