#pragma once
// Registration of the per-call benchmarks of an F_1/2 implementation beside its direct-GSL
// baseline: one benchmark per eta of the comparison benchmark's default list, and one that
// cycles through the whole list as the comparison benchmark calls it.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "support/numeric/special.hpp"
#include "support/text/repr.hpp"

namespace fj_bench {

using Fn = double (*)(double);

// x^0.5 / (1 + e^(x - eta)) as a GSL integrand (params: &eta), the integrand of the baselines
// that integrate I_1/2 in the energy variable itself.
inline double half_order_integrand(double x, void* p) {
  return std::pow(x, 0.5) * support::expit(*static_cast<const double*>(p) - x);
}

inline constexpr std::array<double, 11> etas = {-10, -3, -1, -0.1, 0, 1, 5, 19.9, 20, 50, 100};

// "<label>/<name>/eta:<eta>" for each eta and "<label>/<name>/cycle", for the implementation and
// then for the baseline named "gsl".
inline void register_with_baseline(const std::string& label, const std::string& name, Fn f,
                                   Fn gsl) {
  const auto one = [](benchmark::State& state, Fn g, double eta) {
    for (auto _ : state) benchmark::DoNotOptimize(g(eta));
  };
  const auto cycle = [](benchmark::State& state, Fn g) {
    for (auto _ : state)
      for (double eta : etas) benchmark::DoNotOptimize(g(eta));
    state.SetItemsProcessed(state.iterations() * std::int64_t(etas.size()));
  };
  for (double eta : etas) {
    const std::string at = "/eta:" + support::repr(eta);
    benchmark::RegisterBenchmark((label + "/" + name + at).c_str(), one, f, eta);
    benchmark::RegisterBenchmark((label + "/gsl" + at).c_str(), one, gsl, eta);
  }
  benchmark::RegisterBenchmark((label + "/" + name + "/cycle").c_str(), cycle, f);
  benchmark::RegisterBenchmark((label + "/gsl/cycle").c_str(), cycle, gsl);
}

}  // namespace fj_bench
