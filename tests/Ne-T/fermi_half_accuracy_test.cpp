// The six F_1/2(eta) implementations, each through the callable the comparison program makes
// for its label, against GSL's gsl_sf_fermi_dirac_half over eta in [-20, 100] and at the
// boundaries of their methods, each within what its quadrature or series promises.
#include <gsl/gsl_sf_fermi_dirac.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Ne-T/Ostrel.hpp"

namespace {

const double gamma_3_2 = std::sqrt(std::numbers::pi) / 2;

// The tolerance on F_1/2 at eta, given GSL's value F.
using Tolerance = double (*)(double eta, double F);

// SciPy's default quad tolerances on I = Gamma(3/2) F: max(epsabs, epsrel |I|).
double scipy_default(double, double F) {
  return std::fmax(1.49e-8, 1.49e-8 * gamma_3_2 * F) / gamma_3_2;
}

// A pure relative tolerance of 1e-10 (epsabs 0), also at very negative eta.
double relative_1e_10(double, double F) { return 1e-10 * F; }

// Up to three panels, each asked for max(1e-11, 2e-9 |I_panel|), scaled by exp(eta) for eta < 0
// and divided by Gamma(3/2).
double sol_panels(double eta, double F) {
  const double scale = eta < 0 ? std::exp(eta) : 1.0;
  return (3e-11 * scale) / gamma_3_2 + 2e-9 * F;
}

// The library's methods: ten terms of the Sommerfeld series from eta = 26, the alternating
// series below eta = -0.1 (pairs until a term is below 1e-10; one term below -20), else three
// quadrature panels each within max(1e-10, 1e-8 |I_panel|).
double lumofermi_methods(double eta, double F) {
  if (eta >= 26) return 3e-13 * F;
  if (eta < -20) return 1e-9 * F;
  if (eta < -0.1) return 1e-9 * std::max(F, 1.0);
  return (3e-10 + 1e-8 * gamma_3_2 * F) / gamma_3_2;
}

struct Implementation {
  std::string label;
  Tolerance tolerance;
};

class FermiHalf : public testing::TestWithParam<Implementation> {};

TEST_P(FermiHalf, AgreesWithGslFromMinus20To100) {
  const Implementation& impl = GetParam();
  const auto module = std::find_if(Ostrel::MODULES.begin(), Ostrel::MODULES.end(),
                                   [&](const auto& m) { return m.first == impl.label; });
  ASSERT_NE(module, Ostrel::MODULES.end()) << impl.label;
  const Ostrel::ImplementationFunction f =
      Ostrel::implementation_function(impl.label, *module->second);
  // The method boundaries of the six: -0.1, 19.9, 26, and 40, where Corvane3.8Vesk's range
  // [0, eta + 60] starts to follow eta (a fixed [0, 100] would lose 7 of 667 at eta = 100);
  // and the tiniest levels.
  std::vector<double> etas = {-0.1, 19.9, 39.999, 40.0, 40.001, 25.999, 26.0, 1e-300, -1e-300};
  for (double eta = -20; eta <= 100; eta += 0.25) etas.push_back(eta);
  for (double eta : etas) {
    const double F = gsl_sf_fermi_dirac_half(eta);
    EXPECT_NEAR(f(eta), F, impl.tolerance(eta, F)) << impl.label << " eta=" << eta;
  }
}

INSTANTIATE_TEST_SUITE_P(OstrelLabels, FermiHalf,
                         testing::Values(Implementation{"quillet5.5", &relative_1e_10},
                                         Implementation{"lumofermi", &lumofermi_methods},
                                         Implementation{"pelmora", &scipy_default},
                                         Implementation{"Corvane3.8Vesk", &scipy_default},
                                         Implementation{"Corvane3Vesk", &scipy_default},
                                         Implementation{"sol", &sol_panels}),
                         [](const testing::TestParamInfo<Implementation>& info) {
                           std::string name = info.param.label;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
