// Per-call cost of F_1/2 on [0, max(100, eta + 60)] beside the same QAGS call written directly
// on GSL (one reused workspace, limit + 1 as QUADPACK counts it).
#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Ne-T/Ne_T_Corvane3_8Vesk.hpp"
#include "bench/fj_bench_registry.hpp"

namespace {

double direct_gsl(double eta) {
  static gsl_integration_workspace* const w = [] {
    gsl_set_error_handler_off();
    return gsl_integration_workspace_alloc(101);
  }();
  gsl_function f{&fj_bench::half_order_integrand, &eta};
  double v = 0.0, err = 0.0;
  gsl_integration_qags(&f, 0, std::max(100.0, eta + 60.0), 1.49e-8, 1.49e-8, 101, w, &v, &err);
  return v / (std::sqrt(std::numbers::pi) / 2.0);
}

const bool registered = [] {
  fj_bench::register_with_baseline(
      "Corvane3.8Vesk", "Fj", [](double eta) { return Ne_T_Corvane3_8Vesk::Fj(0.5, eta); },
      &direct_gsl);
  return true;
}();

}  // namespace
