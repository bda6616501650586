// Per-call cost of I_1/2 on [0, 500] beside the same QAGS call written directly on GSL (one
// reused workspace, limit + 1 as QUADPACK counts it).
#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>

#include <cmath>

#include "Ne-T/Ne_T_Corvane3Vesk.hpp"
#include "bench/fj_bench_registry.hpp"
#include "support/numeric/special.hpp"

namespace {

double integrand(double x, void* p) {
  return std::sqrt(x) * support::expit(*static_cast<const double*>(p) - x);
}

double direct_gsl(double eta) {
  static gsl_integration_workspace* const w = [] {
    gsl_set_error_handler_off();
    return gsl_integration_workspace_alloc(51);
  }();
  gsl_function f{&integrand, &eta};
  double v = 0.0, err = 0.0;
  gsl_integration_qags(&f, 0, 500, 1.49e-8, 1.49e-8, 51, w, &v, &err);
  return v;
}

const bool registered = [] {
  fj_bench::register_with_baseline("Corvane3Vesk", "Fj", &Ne_T_Corvane3Vesk::Fj, &direct_gsl);
  return true;
}();

}  // namespace
