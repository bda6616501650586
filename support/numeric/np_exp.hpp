#pragma once
// NumPy's exp on one double: an overflow to infinity from a finite argument reports NumPy's
// "RuntimeWarning: overflow encountered in exp" (once per call site, as Python's default
// warning filter shows it) and returns +inf; exp(+inf) = inf raises no flag and warns nothing.
#include <cmath>
#include <source_location>

#include "support/runtime/warn.hpp"

namespace support {

inline double np_exp(double x, std::source_location where = std::source_location::current()) {
  const double r = std::exp(x);
  if (std::isinf(r) && std::isfinite(x))
    warn("RuntimeWarning", "overflow encountered in exp", where);
  return r;
}

}  // namespace support
