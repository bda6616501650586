/*
 * Checks the arguments and both end values first, then lets GSL's Brent solver narrow the bracket
 * until it is short enough. GSL calls back through a plain function pointer, so a Thunk carries
 * the callable and the known end values. Each thread reuses one solver, and a depth counter gives
 * nested solves their own.
 */
#include "support/numeric/brentq.hpp"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_roots.h>

#include <cmath>
#include <memory>
#include <string>

#include "support/numeric/gsl_status.hpp"
#include "support/runtime/errors.hpp"
#include "support/text/repr.hpp"

namespace support {
namespace {

struct SolverDeleter {
  void operator()(gsl_root_fsolver* s) const { gsl_root_fsolver_free(s); }
};

// GSL's set() evaluates both ends again; hand it the two values already computed, so each end
// costs one evaluation as in SciPy.
struct Thunk {
  const std::function<double(double)>* f;
  double a, fa, b, fb;
  // Calls that may still be answered from fa and fb: 2 at the start, one for each end.
  int preset;
};

double call(double x, void* p) {
  auto* t = static_cast<Thunk*>(p);
  if (t->preset > 0) {
    --t->preset;
    if (x == t->a) return t->fa;
    if (x == t->b) return t->fb;
  }
  return (*t->f)(x);
}

void check_finite(double x, double fx) {
  if (!std::isfinite(fx))
    throw ValueError("The function value at x=" + repr(x) + " is " + repr(fx) +
                     "; solver cannot continue.");
}

}  // namespace

double brentq(const std::function<double(double)>& f, double a, double b, double xtol, double rtol,
              int maxiter) {
  if (!(xtol > 0)) throw ValueError("xtol too small (" + repr(xtol) + " <= 0)");
  if (!(rtol >= 4 * DBL_EPSILON))
    throw ValueError("rtol too small (" + repr(rtol) + " < " + repr(4 * DBL_EPSILON) + ")");
  if (maxiter < 0) throw ValueError("maxiter must be >= 0");
  const double fa = f(a);
  const double fb = f(b);
  if (fa * fb > 0) throw ValueError("f(a) and f(b) must have different signs");
  if (fa == 0) return a;
  if (fb == 0) return b;
  // A NaN end gets this far because fa * fb > 0 is false for NaN.
  check_finite(a, fa);
  check_finite(b, fb);

  detail::gsl_use_statuses();
  static thread_local std::unique_ptr<gsl_root_fsolver, SolverDeleter> solver(
      gsl_root_fsolver_alloc(gsl_root_fsolver_brent));
  Thunk thunk{&f, a, fa, b, fb, 2};
  gsl_function g{&call, &thunk};
  // GSL refuses a lower bound above the upper, so a = 3, b = 1 becomes 1 to 3.
  const double lo = std::fmin(a, b);
  const double hi = std::fmax(a, b);
  // A nested solve (f itself solving) must not share the thread's solver.
  std::unique_ptr<gsl_root_fsolver, SolverDeleter> own;
  // Solves in progress on this thread; f(a) and f(b) ran before the increment, when GSL held
  // nothing of this solve.
  static thread_local int depth = 0;
  gsl_root_fsolver* s = solver.get();
  if (depth > 0) {
    own.reset(gsl_root_fsolver_alloc(gsl_root_fsolver_brent));
    s = own.get();
  }
  ++depth;
  // Lowers depth on return and on throw alike.
  struct Leave {
    ~Leave() { --depth; }
  } leave;
  // Catches equal signs whose product underflowed to 0, such as 1e-200 and 1e-200.
  if (gsl_root_fsolver_set(s, &g, lo, hi) != GSL_SUCCESS)
    throw ValueError("f(a) and f(b) must have different signs");
  for (int iter = 0; iter < maxiter; ++iter) {
    const int status = gsl_root_fsolver_iterate(s);
    const double x = gsl_root_fsolver_root(s);
    if (status == GSL_EBADFUNC) check_finite(x, f(x));
    if (status != GSL_SUCCESS) break;
    const double x_lo = gsl_root_fsolver_x_lower(s);
    const double x_hi = gsl_root_fsolver_x_upper(s);
    // With the default tolerances and x = 2 the bracket must be narrower than about 2.0018e-12.
    if (x_hi - x_lo < xtol + rtol * std::fabs(x)) return x;
  }
  throw RuntimeError("Failed to converge after " + std::to_string(maxiter) +
                     " iterations, value is " + repr(gsl_root_fsolver_root(s)) + ".");
}

}  // namespace support
