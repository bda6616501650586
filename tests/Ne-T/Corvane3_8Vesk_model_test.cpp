// F_j over a range that follows eta, and the clamped ionization model at one temperature.
#include <gsl/gsl_sf_fermi_dirac.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Ne-T/Ne_T_Corvane3_8Vesk.hpp"
#include "support/numeric/linspace.hpp"
#include "support/runtime/errors.hpp"
#include "tests/common/expect_throw.hpp"
#include "tests/common/neutral_level.hpp"

namespace {

using namespace Ne_T_Corvane3_8Vesk;

// Only j == 0.5 is divided by Gamma(j + 1): other orders give I_j.
TEST(Corvane3_8VeskFj, OtherOrdersAreNotNormalized) {
  EXPECT_NEAR(Fj(0, 0), std::log(2.0), 1e-8);
  EXPECT_NEAR(Fj(1, 0), std::numbers::pi * std::numbers::pi / 12, 1e-8);
  const double I_3_2 = std::tgamma(2.5) * gsl_sf_fermi_dirac_3half(0);  // 1.152804
  EXPECT_NEAR(Fj(1.5, 0), I_3_2, 1.49e-8 * I_3_2);
  EXPECT_NEAR(Fj(1.5, 0), 1.152804, 1e-6);
}

struct Corvane3_8VeskContext : ::testing::Test {
  Args args;
  Context ctx = Context::at(args, 300);
};

TEST_F(Corvane3_8VeskContext, DopantsAtTheirLevelsAndBeyondTheClamp) {
  EXPECT_DOUBLE_EQ(ctx.calc_carriers(ctx.Ed).Nd_plus, args.ND / 3);
  EXPECT_DOUBLE_EQ(ctx.calc_carriers(ctx.Ea).Na_minus, args.NA / 5);
  // (Ed - Ef)/kT = 150 and 100 give the same densities; N_D+ is ND to double precision.
  const Carriers at150 = ctx.calc_carriers(ctx.Ed - 150 * ctx.kBT);
  const Carriers at100 = ctx.calc_carriers(ctx.Ed - 100 * ctx.kBT);
  EXPECT_EQ(at150.Nd_plus, args.ND);
  EXPECT_EQ(at150.Nd_plus, at100.Nd_plus);
  // Far above the acceptor level N_A- is NA; far below it the clamp keeps it finite.
  EXPECT_EQ(ctx.calc_carriers(ctx.Ea + 150 * ctx.kBT).Na_minus, args.NA);
  EXPECT_GT(ctx.calc_carriers(-500).Na_minus, 0.0);
}

TEST_F(Corvane3_8VeskContext, DensitiesOfStatesAndNeutralitySigns) {
  EXPECT_NEAR(ctx.Nc, 2.8165e19, 1e15);
  EXPECT_NEAR(ctx.Nv, 1.0236e19, 1e15);
  EXPECT_GT(ctx.neutrality(ctx.Ev - 0.5), 0);
  EXPECT_LT(ctx.neutrality(ctx.Ec + 0.5), 0);
}

// The net charge vanishes at the textbook neutral level (solved in the test with GSL's F_1/2)
// and changes sign across it, from positive below to negative above.
TEST_F(Corvane3_8VeskContext, NeutralityChangesSignAtTheNeutralLevel) {
  const double Ef =
      neutral_level::at({args.Eg, args.me, args.mh, args.ND, args.NA, args.ED, args.EA}, 300.0).Ef;
  EXPECT_LT(std::fabs(ctx.neutrality(Ef)), 1e-6 * args.ND);
  EXPECT_GT(ctx.neutrality(Ef - 1e-4), 1e-3 * args.ND);
  EXPECT_LT(ctx.neutrality(Ef + 1e-4), -1e-3 * args.ND);
  EXPECT_NEAR(solve_Ef(ctx), Ef, 1e-9);
}

TEST(Corvane3_8VeskSolve, EveryTemperatureOfTheDefaultSweepIsNeutral) {
  const Args a;
  for (double T : support::linspace(a.Tmin, a.Tmax, 100)) {
    const Context c = Context::at(a, T);
    const double Ef = solve_Ef(c);
    EXPECT_GT(Ef, 0.5 * a.Eg) << T;
    EXPECT_LT(Ef, a.Eg) << T;
    EXPECT_LT(std::fabs(c.neutrality(Ef)), 1e-3 * a.ND) << T;
  }
}

TEST(Corvane3_8VeskSolve, WideningStopsPastTenElectronvoltsAndTheRootFinderRefuses) {
  Args a;
  a.ND = -1e25;  // no Fermi level within reach balances it
  EXPECT_THROW_MSG(solve_Ef(Context::at(a, 300)), support::ValueError,
                   "f(a) and f(b) must have different signs");
}

TEST(Corvane3_8VeskSolve, TemperatureMustBeFiniteAndPositive) {
  for (double T : {0.0, -1.0, double(NAN)})
    EXPECT_THROW(solve_Ef(Context::at(Args{}, T)), support::ValueError) << T;
}

// The comparison program fetches Fj as double(j, eta): bound to Fj.
TEST(Corvane3_8VeskTable, FjIsTheEntryItsConsumerFetches) {
  const auto fj = table().function<double(double, double)>("Fj");
  for (double eta : {-5.0, 1.0, 50.0}) EXPECT_EQ(fj(0.5, eta), Fj(0.5, eta)) << eta;
}

}  // namespace
