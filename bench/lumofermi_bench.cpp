// Per-call cost of the library's I_1/2: without the memo beside the same three quadrature panels
// written directly on GSL (QAGS, one reused workspace of limit 51: the library's limit 50 plus
// the one subinterval GSL stops earlier than QUADPACK), and with the memo (a hit after the first
// call) beside GSL's own gsl_sf_fermi_dirac_half times Gamma(3/2).
#include <gsl/gsl_integration.h>
#include <gsl/gsl_sf_fermi_dirac.h>

#include <algorithm>
#include <cmath>

#include "Ne-T/lumofermi_integral.hpp"
#include "bench/fj_bench_registry.hpp"
#include "support/gsl_status.hpp"
#include "support/special.hpp"

namespace {

namespace lf = lumofermi_integral;

// The order is a run-time value, as in the library: a constant 2.0 would let the compiler turn
// pow into a multiplication.
struct Params {
  double eta, r;
};

double integrand(double x, void* p) {
  const auto [eta, r] = *static_cast<const Params*>(p);
  return (2.0 * std::pow(x, 2.0 * r + 1.0)) * support::expit(eta - x * x);
}

double direct_gsl(double eta) {
  static gsl_integration_workspace* const w = [] {
    support::detail::gsl_use_statuses();
    return gsl_integration_workspace_alloc(51);
  }();
  Params params{eta, 0.5};
  gsl_function f{&integrand, &params};
  const double ends[] = {0.0, 1.0, 4.0, std::max(19.25 + eta, 4.0)};
  double total = 0.0;
  for (int i = 0; i < 3; ++i) {
    double v = 0.0, err = 0.0;
    gsl_integration_qags(&f, ends[i], ends[i + 1], 1e-10, 1e-8, 51, w, &v, &err);
    total += v;
  }
  return total;
}

double uncached(double eta) { return lf::FermiIntegral_fast(eta, 0.5, 1e-10, 1e-8, 50, false); }
double cached(double eta) { return lf::FermiIntegral_half(eta); }
double gsl_sf(double eta) { return std::tgamma(1.5) * gsl_sf_fermi_dirac_half(eta); }

const bool registered = [] {
  fj_bench::register_with_baseline("lumofermi", "FermiIntegral_half_uncached", &uncached,
                                   &direct_gsl);
  fj_bench::register_with_baseline("lumofermi-memo", "FermiIntegral_half", &cached, &gsl_sf);
  return true;
}();

}  // namespace
