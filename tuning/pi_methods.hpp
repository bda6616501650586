#pragma once
// Four ways of forming the midpoint Riemann sum of f(x) = 4/(1 + x^2) on [0, 1] with nmax
// equal sub-intervals (it tends to pi). All four visit the samples x_k = (k + 0.5)*dx,
// dx = 1/nmax, in increasing k; they differ in how the terms are produced and added, which is
// what the benchmark times, so no method may take another's form. Operand order and grouping
// are written out because the printed estimates depend on the last bits.
// None checks nmax: the caller guarantees nmax >= 1.
#include <cstdint>
#include <optional>

namespace Tamsin {

using Method = double (*)(std::int64_t nmax);

// Counted loop with a plain running sum; returns (4*dx) * total.
double pi_for(std::int64_t nmax);

// Terms computed one at a time on demand by a lazy view and never stored, added by
// compensated summation; constant memory.
double pi_sum_generator(std::int64_t nmax);

// All terms stored in a vector first (8 bytes per term), then the same compensated summation,
// so its result is bit-identical to pi_sum_generator's.
double pi_sum_listcomp(std::int64_t nmax);

// The array method, or nothing when this build carries no array library.
std::optional<Method> make_numpy();

#ifdef TAMSIN_WITH_ARRAY
// Whole-array expressions of the array library: the samples as an array, then 4/(1 + x*x)
// element by element, added by the library's sum in its own order; returns (1*dx) * sum.
double pi_numpy(std::int64_t nmax);
#endif

}  // namespace Tamsin
