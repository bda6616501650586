/*
 * Vantory: three plain C functions of the non-normalized Fermi–Dirac integral
 *   I_r(eta) = ∫₀^∞ ε^r / (1 + exp(ε - eta)) dε   (not divided by Γ(r + 1)).
 * Exported by name with the C calling convention; no state, safe from any thread.
 */
#ifndef VANTORY_H
#define VANTORY_H

#ifdef __cplusplus
extern "C" {
#endif

/* I_r(eta) by the ten-term Sommerfeld series (large eta; eta = 0 divides by zero). */
double fd_degenerate(double eta, double r);

/* The integrand of I_r after e = x²: 2·x^(2r+1) / (exp(x² - eta) + 1), with xx = {x, eta, r};
   0.0 for x > 26. n is not read (the count of a quadrature callback). */
double fd_integrand(int n, const double* xx);

/* I_r(eta) by the alternating series Γ(r+1)·Σ (-1)^(s+1) e^(s·eta) / s^(r+1), for eta ≤ 0.
   NaN where the series does not reach its stop bound within 10^6 pairs of terms (eta > 0, or
   eta = 0 with a small order). */
double fd_nondegenerate(double eta, double r);

#ifdef __cplusplus
}
#endif

#endif /* VANTORY_H */
