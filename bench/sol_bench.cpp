// Per-call cost of the panel-quadrature F_1/2 beside the same quadrature written directly on
// GSL (one reused workspace, limit + 1 subintervals for QAGS as SciPy's limit maps).
#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>

#include <array>
#include <cmath>
#include <span>

#include "Ne-T/Ne_T_sol.hpp"
#include "bench/fj_bench_registry.hpp"
#include "support/numeric/neumaier_sum.hpp"
#include "support/numeric/special.hpp"

namespace {

struct Params {
  // The substitution x = t² turns x^(1/2) dx into 2·t² dt, so power is 2·0.5 + 1 = 2.
  double eta, power;
};

double integrand(double t, void* p) {
  const auto [eta, power] = *static_cast<const Params*>(p);
  const double x = t * t;
  // For eta < 0 the factor exp(eta) is left out here and multiplied back in direct_gsl, since
  // exp(eta)·exp(-x)·expit(x - eta) equals expit(eta - x). The integrand then keeps its size
  // however negative eta is.
  const double f = eta < 0 ? std::exp(-x) * support::expit(x - eta) : support::expit(eta - x);
  return 2 * std::pow(t, power) * f;
}

double direct_gsl(double eta) {
  static gsl_integration_workspace* const w = [] {
    gsl_set_error_handler_off();
    return gsl_integration_workspace_alloc(201);
  }();
  const double scale = eta < 0 ? std::exp(eta) : 1.0;
  // Once exp(eta) underflows, the product is zero whatever the integral.
  if (scale == 0.0) return 0.0;
  // n cuts bound n - 1 panels, and panels holds three, so n must lie between 1 and 4.
  const auto [cuts, n] = Ne_T_sol::detail::panel_cuts(eta);
  Params params{eta, 2 * 0.5 + 1};
  gsl_function f{&integrand, &params};
  std::array<double, 3> panels{};
  for (std::size_t i = 0; i + 1 < n; ++i) {
    double err = 0.0;
    gsl_integration_qags(&f, cuts[i], cuts[i + 1], 1e-11, 2e-9, 201, w, &panels[i], &err);
  }
  return (scale * support::neumaier_sum(std::span<const double>(panels.data(), n - 1))) /
         std::tgamma(1.5);
}

const bool registered = [] {
  fj_bench::register_with_baseline(
      "sol", "Fj", [](double eta) { return Ne_T_sol::Fj(eta); }, &direct_gsl);
  return true;
}();

}  // namespace
