// Halden's midpoint sum of sqrt(1 - x^2) beside the same sum as one plain C loop, as time per term
// (the blocked loop must cost no more than the plain one).
#include <benchmark/benchmark.h>

#include <cmath>

extern "C" double pi_midpoint(long long nmax);

namespace {

double plain_sqrt_loop(long long nmax) {
  const double dx = 1.0 / (double)nmax;
  double sum = 0.0;
  for (long long k = 0; k < nmax; ++k) {
    const double x = ((double)k + 0.5) * dx;
    sum = sum + std::sqrt(1.0 - x * x);
  }
  return (dx * 4.0) * sum;
}

template <double (*sum)(long long)>
void BM_sqrt_sum(benchmark::State& state) {
  long long nmax = state.range(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(nmax);  // keeps the count opaque, as a command-line value is
    benchmark::DoNotOptimize(sum(nmax));
  }
  // Seconds per term: the inverted rate is printed as a time with its unit (3.3ns).
  state.counters["per_term"] =
      benchmark::Counter(static_cast<double>(nmax), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

BENCHMARK(BM_sqrt_sum<pi_midpoint>)->Name("halden_pi_midpoint")->Arg(1000000);
BENCHMARK(BM_sqrt_sum<plain_sqrt_loop>)->Name("plain_c_sqrt_loop")->Arg(1000000);

}  // namespace
