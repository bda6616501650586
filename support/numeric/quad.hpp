#pragma once
// Adaptive Gauss-Kronrod quadrature with SciPy's quad contract, on GSL's QUADPACK routines:
// QAGS on a finite interval, QAGP when break points are given, QAGIU for [a, +inf).
// Only the value is returned (the programs discard the error estimate). A status that SciPy
// only warns about (subdivision limit, roundoff, bad integrand, divergence) is one
// IntegrationWarning on standard error per call site and message; the value is returned.
// Invalid input (tolerances, limit, an unsupported range) is a ValueError.
#include <gsl/gsl_math.h>

#include <source_location>
#include <span>

namespace support {

inline constexpr double quad_epsabs = 1.49e-8;  // SciPy's default absolute tolerance
inline constexpr double quad_epsrel = 1.49e-8;  // SciPy's default relative tolerance
inline constexpr int quad_limit = 50;           // SciPy's default subinterval limit

namespace detail {
double quad_gsl(const gsl_function& f, double a, double b, double epsabs, double epsrel, int limit,
                std::span<const double> points, const std::source_location& where);
}

// `f` is any callable double(double); it must not throw (GSL is C code).
template <class F>
double quad(const F& f, double a, double b, double epsabs = quad_epsabs,
            double epsrel = quad_epsrel, int limit = quad_limit,
            std::span<const double> points = {},
            std::source_location where = std::source_location::current()) {
  gsl_function g;
  g.function = [](double x, void* p) -> double { return (*static_cast<const F*>(p))(x); };
  g.params = const_cast<void*>(static_cast<const void*>(&f));
  return detail::quad_gsl(g, a, b, epsabs, epsrel, limit, points, where);
}

}  // namespace support
