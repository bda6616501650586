// Per-call cost of the break-point quadrature F_1/2 beside the same quadrature written directly
// on GSL (one reused workspace; QAGP with the ends in its point list, QAGS with limit + 1).
#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>

#include <array>
#include <cmath>
#include <numbers>

#include "Ne-T/Ne_T_quillet5_5.hpp"
#include "bench/fj_bench_registry.hpp"
#include "support/numeric/special.hpp"

namespace {

struct Params {
  double eta, power;
};

double integrand(double t, void* p) {
  const auto [eta, power] = *static_cast<const Params*>(p);
  return std::pow(t, power) * support::expit(eta - t * t);
}

double direct_gsl(double eta) {
  static gsl_integration_workspace* const w = [] {
    gsl_set_error_handler_off();
    return gsl_integration_workspace_alloc(201);
  }();
  Params params{eta, 2 * 0.5 + 1};
  gsl_function f{&integrand, &params};
  const double upper = std::sqrt(std::max(eta, 0.0) + 60.0);
  double v = 0.0, err = 0.0;
  if (eta > 0) {
    double pts[] = {0.0, std::sqrt(eta), upper};
    gsl_integration_qagp(&f, pts, 3, 0.0, 1e-10, 200, w, &v, &err);
  } else {
    gsl_integration_qags(&f, 0.0, upper, 0.0, 1e-10, 201, w, &v, &err);
  }
  return (2.0 / std::sqrt(std::numbers::pi)) * (2.0 * v);
}

const bool registered = [] {
  fj_bench::register_with_baseline("quillet5.5", "fd_half", &Ne_T_quillet5_5::fd_half, &direct_gsl);
  return true;
}();

}  // namespace
