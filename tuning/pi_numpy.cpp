// The array method on xtensor. Built only when the array library is part of the build.
#include <xtensor/xbuilder.hpp>
#include <xtensor/xmath.hpp>
#include <xtensor/xtensor.hpp>

#include "tuning/pi_methods.hpp"

namespace Tamsin {

// The form is chosen by measurement (xtensor 0.24, GCC 12 -O2; ns per term at nmax 10^6 and
// 10^7, the counted loop taking 1.5 and 1.5 on an idle core):
//   samples stored in an xtensor, the rest lazy            2.7 and 9.2 (a store pass, and
//                                                          past the cache fresh pages)
//   every intermediate stored                              > 15
//   all lazy, float samples arange<double>, x * x          3.7 (the sample is evaluated twice)
//   all lazy, float samples, square(x)                     1.7 and 1.7
//   all lazy, integer counts arange<int64_t>, square(x)    1.55 and 1.55
// The last is kept. Its elements are the same doubles as the float arange's: each count k
// (exact below 2^53) is converted to double by the addition of 0.5, then multiplied by dx; the
// square is x times x. Nothing of nmax elements is allocated, and the sum is xtensor's reducer
// in its own order. flatten lets GCC inline the reducer's steppers into one loop instead of
// stopping at -O2's inlining limits (about 2 x slower without it). That loop carries about twice
// the instructions per term of the plain loop (the generator's index bookkeeping): on a quiet
// core it costs 0.96 to 1.02 x the plain loop, but when the core is shared with other work
// (a loaded host) it loses more than the plain loop does, 1.5 to 1.9 x.
[[gnu::flatten]] double pi_numpy(std::int64_t nmax) {
  const double dx = 1.0 / static_cast<double>(nmax);
  const auto x = (xt::arange<std::int64_t>(nmax) + 0.5) * dx;
  const double f = 1.0 * dx;
  const double s = xt::sum(4.0 / (1.0 + xt::square(x)))();
  return f * s;
}

}  // namespace Tamsin
