// Per-call cost of F_1/2 on [0, inf) beside the same QAGIU call written directly on GSL (one
// reused workspace, limit + 1 as QUADPACK counts it).
#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>

#include <cmath>

#include "Ne-T/Ne_T_pelmora.hpp"
#include "bench/fj_bench_registry.hpp"

namespace {

double direct_gsl(double eta) {
  static gsl_integration_workspace* const w = [] {
    gsl_set_error_handler_off();
    return gsl_integration_workspace_alloc(501);
  }();
  gsl_function f{&fj_bench::half_order_integrand, &eta};
  double v = 0.0, err = 0.0;
  gsl_integration_qagiu(&f, 0, 1.49e-8, 1.49e-8, 501, w, &v, &err);
  return v / std::tgamma(1.5);
}

const bool registered = [] {
  fj_bench::register_with_baseline(
      "pelmora", "Fj", [](double eta) { return Ne_T_pelmora::Fj(0.5, eta); }, &direct_gsl);
  return true;
}();

}  // namespace
