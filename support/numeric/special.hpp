#pragma once
// Special functions with SciPy's definitions.
#include <cmath>

namespace support {

// Logistic sigma(x) = 1/(1 + e^-x); the branch keeps the exponent non-positive, so no overflow.
inline double expit(double x) {
  if (x >= 0) return 1.0 / (1.0 + std::exp(-x));
  const double e = std::exp(x);
  return e / (1.0 + e);
}

// log sigma(x) without overflow or loss for large |x|.
inline double log_expit(double x) {
  if (x < 0) return x - std::log1p(std::exp(x));
  return -std::log1p(std::exp(-x));
}

// Hurwitz zeta(s, q) = sum_{k>=0} (k + q)^-s (GSL).
double zeta(double s, double q);

// SciPy's spence(z) = Li2(1 - z), the dilogarithm; NaN for z < 0 as in SciPy.
double spence(double z);

}  // namespace support
