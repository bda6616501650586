// Occupation of one level (scalars and broadcast arrays) and the carrier densities.
#include <gsl/gsl_sf_fermi_dirac.h>
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "Ne-T/lumofermi_integral.hpp"
#include "support/runtime/errors.hpp"
#include "tests/common/expect_throw.hpp"

namespace {

namespace lf = lumofermi_integral;
using lf::Array;

TEST(LumofermiOccupation, CutOffFermiFunction) {
  struct Case {
    double x, eta, g, expected;
  };
  // The first case puts x - eta at exactly 40, where the formula still answers; the cut-offs act
  // only beyond 40 in magnitude.
  const Case cases[] = {
      {41.0, 1.0, 1.0, 1 / (1 + std::exp(40.0))},  // x - eta = 40: the formula
      {40.000001, 0.0, 1.0, 0.0},
      {-40.000001, 0.0, 1e20, 1.0},  // the formula would give ~0.0023: the cut-offs ignore g
      {0.0, 0.0, 2.0, 1.0 / 3},
      {1.0, 3.0, 1.0, 1 / (1 + std::exp(-2.0))},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(lf::fermi_dirac_e_if(c.x, c.eta, c.g), c.expected) << c.x << " " << c.g;
  // With x = eta the exponential is 1, so g = -1 makes the denominator 1 + g exactly 0, which must
  // raise rather than return infinity.
  EXPECT_THROW(lf::fermi_dirac_e_if(0.0, 0.0, -1.0), support::ZeroDivisionError);
}

TEST(LumofermiOccupation, ElectronHoleAndDopantFractions) {
  static_assert(std::is_same_v<decltype(lf::fermi_dirac_e(0.0, 0.0)), double>);
  EXPECT_DOUBLE_EQ(lf::fermi_dirac_e(0.0, 0.0, 2.0), 1.0 / 3);
  EXPECT_DOUBLE_EQ(lf::fermi_dirac_h(0.0, 0.0, 2.0), 1.0 / 3);
  // The two occupations add up to 1 here because g = 1; with g = 2 at x = eta both are 1/3.
  EXPECT_DOUBLE_EQ(lf::fermi_dirac_e(0.3, -0.2) + lf::fermi_dirac_h(0.3, -0.2), 1.0);
  EXPECT_DOUBLE_EQ(lf::fermi_dirac_e(2.0, 1.0, 3.0), 1 / (1 + 3 * std::exp(1.0)));
  EXPECT_DOUBLE_EQ(lf::fermi_dirac_h(2.0, 1.0, 3.0), 1 / (1 + 3 * std::exp(-1.0)));
  EXPECT_DOUBLE_EQ(lf::ionized_donor_frac(0.7, 0.7, 2.0), 1.0 / 3);
  // The exponent is the second argument minus the first, the reverse of fermi_dirac_e: (0, 1)
  // gives e^1.
  EXPECT_DOUBLE_EQ(lf::ionized_acceptor_frac(0.0, 1.0, 4.0), 1 / (1 + 4 * std::exp(1.0)));
  // Logarithms without underflow: log(1/(1 + e^800)) ~ -800.
  EXPECT_DOUBLE_EQ(lf::log_fermi_dirac_e(0.0, -800.0), -800.0);
  EXPECT_DOUBLE_EQ(lf::log_fermi_dirac_h(-800.0, 0.0), -800.0);
  // The weight stays inside the logarithm: -ln(1 + 3 e^0) = -ln 4.
  EXPECT_DOUBLE_EQ(lf::log_fermi_dirac_e(0.0, 0.0, 3.0), -std::log(4.0));
  // g = 0: ln g = -inf, occupation 1, with NumPy's warning on standard error.
  testing::internal::CaptureStderr();
  EXPECT_EQ(lf::fermi_dirac_e(0.0, 0.0, 0.0), 1.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "RuntimeWarning: divide by zero encountered in log\n");
}

TEST(LumofermiOccupation, ArraysBroadcast) {
  const Array x = {0.0, 1.0, 2.0};
  Array eta = {0.5, -1.0};
  // As a column of shape (2, 1), eta pairs each of its levels with the three x values; left at
  // (2,) it could not broadcast against (3,).
  eta.reshape({2, 1});
  const Array f = lf::fermi_dirac_e(x, eta);
  ASSERT_EQ(f.shape(), (Array::shape_type{2, 3}));
  for (std::size_t i = 0; i < 2; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      EXPECT_DOUBLE_EQ(f(i, j), 1 / (1 + std::exp(x(j) - eta(i, 0))));
  const Array g = {1.0, 2.0, 4.0};
  const Array d = lf::ionized_donor_frac(0.0, 0.0, g);
  EXPECT_DOUBLE_EQ(d(2), 0.2);
  EXPECT_EQ(lf::log_fermi_dirac_h(x, 0.0).shape(), x.shape());
  // The trailing () in the message is the shape of the scalar g, left at its default, which
  // broadcasts as a third operand.
  EXPECT_THROW_MSG(lf::fermi_dirac_h(x, Array{1.0, 2.0}), support::ValueError,
                   "operands could not be broadcast together with shapes (3,) (2,) () ");
}

TEST(LumofermiOccupation, VectorFermiFunctionClipsTheExponent) {
  // The exponent is clipped to [-40, 40], so 100 yields about 4.2e-18 where fermi_dirac_e_if would
  // return 0; a NaN survives the clip.
  const Array f = lf::fermi_dirac_e_npvector(Array{-100.0, 0.0, 100.0, NAN});
  const double e40 = std::exp(-40.0);
  EXPECT_DOUBLE_EQ(f(0), 1 / (1 + e40));
  EXPECT_EQ(f(1), 0.5);
  EXPECT_DOUBLE_EQ(f(2), e40 / (1 + e40));
  EXPECT_TRUE(std::isnan(f(3)));
}

TEST(LumofermiDensity, ScalarsAndTheSignOfTheHoleLevel) {
  // kF12 I_1/2(0) is the normalized F_1/2(0) ~ 0.765147.
  const double f0 = gsl_sf_fermi_dirac_half(0.0);
  EXPECT_NEAR(lf::electron_density(1.0, 0.0), f0, 1e-9);
  EXPECT_EQ(lf::hole_density(1.0, 0.0), lf::electron_density(1.0, 0.0));
  EXPECT_EQ(lf::hole_density(2.8e19, 2.0), lf::electron_density(2.8e19, -2.0));
  // The density is about 1.3e20, so 1e11 allows a relative error near 8e-10.
  EXPECT_NEAR(lf::electron_density(2.8e19, 3.0), 2.8e19 * gsl_sf_fermi_dirac_half(3.0), 1e11);
  EXPECT_EQ(lf::kF12, 2.0 / std::sqrt(M_PI));
}

TEST(LumofermiDensity, ArraysKeepTheirShape) {
  const Array one = lf::electron_density(1.0, Array{0.0, 1.0});
  ASSERT_EQ(one.shape(), (Array::shape_type{2}));
  EXPECT_EQ(one(1), lf::electron_density(1.0, 1.0));
  // hole_density negates the levels, so this grid crosses methods: -1 and 0 need the quadrature, 1
  // to 3 the paired series, and 40 becomes -40, where a single term is enough.
  Array grid = {-1.0, 0.0, 1.0, 2.0, 3.0, 40.0};
  grid.reshape({2, 3});
  const Array p = lf::hole_density(5.0, grid);
  ASSERT_EQ(p.shape(), grid.shape());
  for (std::size_t i = 0; i < 2; ++i)
    for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(p(i, j), lf::hole_density(5.0, grid(i, j)));
  EXPECT_EQ(lf::electron_density(1.0, Array{2.0}).shape(), (Array::shape_type{1}));
  // Parentheses build a zero-dimensional array, unlike the one-element Array{2.0} above; the
  // result keeps zero dimensions and is read with no index.
  const Array scalar = lf::electron_density(1.0, Array(2.0));
  EXPECT_EQ(scalar.dimension(), 0u);
  EXPECT_EQ(scalar(), lf::electron_density(1.0, 2.0));
  EXPECT_THROW(lf::electron_density(1.0, Array::from_shape({0})), support::ValueError);
  // A zero extent in one dimension is enough to make the array empty and raise.
  EXPECT_THROW(lf::hole_density(1.0, Array::from_shape({2, 0})), support::ValueError);
}

}  // namespace
