// Cost per term of the four midpoint-sum methods beside a plain C loop of the same sum
// (4/(1 + x^2) at x = (k + 0.5)/n), at 10^6 and 10^7 terms.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "tuning/pi_methods.hpp"

namespace {

// The reference: the sum written as C would write it, nothing between the loop and the CPU.
double c_midpoint(long n) {
  const double dx = 1.0 / (double)n;
  double total = 0.0;
  for (long k = 0; k < n; ++k) {
    const double x = ((double)k + 0.5) * dx;
    total += 1.0 / (1.0 + x * x);
  }
  return (4.0 * dx) * total;
}

// Seconds per term, printed with its unit (1.55ns).
void set_per_term(benchmark::State& state) {
  state.counters["per_term"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_c_loop(benchmark::State& state) {
  const long n = static_cast<long>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(c_midpoint(n));
  set_per_term(state);
}

template <Tamsin::Method method>
void BM_method(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  for (auto _ : state) benchmark::DoNotOptimize(method(n));
  set_per_term(state);
}

}  // namespace

BENCHMARK(BM_c_loop)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_method<Tamsin::pi_for>)
    ->Name("pi_for")
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_method<Tamsin::pi_sum_generator>)
    ->Name("pi_sum_generator")
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_method<Tamsin::pi_sum_listcomp>)
    ->Name("pi_sum_listcomp")
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond);
#ifdef TAMSIN_WITH_ARRAY
BENCHMARK(BM_method<Tamsin::pi_numpy>)
    ->Name("pi_numpy")
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond);
#endif
