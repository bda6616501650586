#pragma once
// Brent's root finder with SciPy's brentq contract, on GSL's Brent solver. Extra arguments
// are captured by the callable. An end where f is exactly 0 is the root; ends of one sign are
// the ValueError "f(a) and f(b) must have different signs"; a non-finite f is a ValueError;
// no convergence within maxiter is a RuntimeError.
#include <cfloat>
#include <functional>

namespace support {

inline constexpr double brentq_xtol = 2e-12;            // SciPy's default absolute tolerance
inline constexpr double brentq_rtol = 4 * DBL_EPSILON;  // SciPy's default relative tolerance
inline constexpr int brentq_maxiter = 100;              // SciPy's default iteration limit

double brentq(const std::function<double(double)>& f, double a, double b, double xtol = brentq_xtol,
              double rtol = brentq_rtol, int maxiter = brentq_maxiter);

}  // namespace support
