// Per-call cost of the library's I_1/2: without the memo beside the same three quadrature panels
// written directly on GSL (QAGS, one reused workspace of limit 51: the library's limit 50 plus
// the one subinterval GSL stops earlier than QUADPACK), and with the memo (a hit after the first
// call) beside GSL's own gsl_sf_fermi_dirac_half times Gamma(3/2).
#include <gsl/gsl_integration.h>
#include <gsl/gsl_sf_fermi_dirac.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Ne-T/lumofermi_integral.hpp"
#include "bench/fj_bench_registry.hpp"
#include "support/numeric/gsl_status.hpp"
#include "support/numeric/special.hpp"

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

// The library without the memo and the direct loop called alternately, each call timed on its
// own: the clock speed of a shared machine drifts alike for both, so the counter `ratio` (the
// library's time over the direct loop's) is steadier than two separate benchmarks.
void uncached_over_direct(benchmark::State& state, double eta) {
  using clock = std::chrono::steady_clock;
  clock::duration library{}, direct{};
  for (auto _ : state) {
    const auto t0 = clock::now();
    benchmark::DoNotOptimize(uncached(eta));
    const auto t1 = clock::now();
    benchmark::DoNotOptimize(direct_gsl(eta));
    library += t1 - t0;
    direct += clock::now() - t1;
  }
  state.counters["ratio"] = std::chrono::duration<double>(library).count() /
                            std::chrono::duration<double>(direct).count();
}

const bool registered = [] {
  fj_bench::register_with_baseline("lumofermi", "FermiIntegral_half_uncached", &uncached,
                                   &direct_gsl);
  fj_bench::register_with_baseline("lumofermi-memo", "FermiIntegral_half", &cached, &gsl_sf);
  // The levels that take the quadrature branch: -0.1 <= eta < 26.
  for (double eta : fj_bench::etas)
    if (eta >= -0.1 && eta < 26.0)
      benchmark::RegisterBenchmark(
          ("lumofermi/uncached_over_direct/eta:" + support::repr(eta)).c_str(),
          uncached_over_direct, eta);
  return true;
}();

}  // namespace
