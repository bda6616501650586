/* Vantory: the degenerate series, the substituted integrand and the non-degenerate series of
   the Fermi–Dirac integral I_r, as plain C functions. */
#include "Vantory.h"

#include <math.h>

/* (1 - 2^(1-2k))·ζ(2k), k = 1 … 10, rounded to six decimals; the first is π²/12. */
static const double sommerfeld[10] = {0.822467, 0.947033, 0.985551, 0.996233, 0.99904,
                                      0.999758, 0.999939, 0.999985, 0.999996, 0.999999};

double fd_degenerate(double eta, double r) {
  const double p = r + 1.0;
  const double e2 = eta * eta;
  /* gg_k = r(r-1)…(r-2k+2) / eta^(2k), built term by term; t runs r-1, r-3, …, r-17. */
  double gg[10];
  gg[0] = r / e2;
  double t = r - 1.0;
  for (int k = 1; k < 10; ++k) {
    gg[k] = gg[k - 1] * (((t - 1.0) * t) / e2);
    t = t - 2.0;
  }
  double s = sommerfeld[0] * gg[0];
  for (int k = 1; k < 10; ++k) s = s + sommerfeld[k] * gg[k];
  return (pow(eta, p) / p) * ((p + p) * s + 1.0);
}

double fd_integrand(int n, const double* xx) {
  (void)n;
  const double x = xx[0];
  /* Cut-off: beyond x = 26 the factor exp(-x²) is below 1e-293. A NaN x is not cut off. */
  if (x > 26.0) return 0.0;
  const double w = pow(x, (xx[2] + xx[2]) + 1.0);
  return (w + w) / (exp(x * x - xx[1]) + 1.0);
}

/* Pairs of terms before the series is given up. eta = 0 and r = 0.5 needs about 1.08·10^5;
   for eta > 0 the terms grow and the stop bound is never met. */
enum { NONDEGENERATE_MAX_PAIRS = 1000000 };

double fd_nondegenerate(double eta, double r) {
  const double p = r + 1.0;
  double s = 1.0;
  double sum = 0.0;
  for (long pair = 0; pair < NONDEGENERATE_MAX_PAIRS; ++pair) {
    const double t1 = exp(s * eta) / pow(s, p);
    s = s + 1.0;
    sum = sum + t1;
    const double t2 = exp(s * eta) / pow(s, p);
    s = s + 1.0;
    sum = sum - t2;
    /* Stops on the size of the subtracted term alone (or a NaN one). */
    if (fabs(t2) < 1e-8 || isnan(t2)) return tgamma(p) * sum;
  }
  return NAN;
}
