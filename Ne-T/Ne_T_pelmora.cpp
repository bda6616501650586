#include "Ne-T/Ne_T_pelmora.hpp"

#include <cmath>
#include <numbers>

#include "support/numeric/brentq.hpp"
#include "support/numeric/quad.hpp"
#include "support/numeric/special.hpp"
#include "support/numeric/temperature.hpp"
#include "support/runtime/errors.hpp"
#include "support/runtime/module_table.hpp"

namespace Ne_T_pelmora {
namespace {

// The product is taken left to right; kB T q is k_B T in joules. m^-3 -> cm^-3 at the end.
double effective_dos(double mass, double T) {
  // kB is in eV/K, so the factor q is what brings the thermal energy to joules, matching h in J s
  // and m0 in kg.
  const double a = 2.0 * std::numbers::pi * mass * m0 * kB * T * q;
  // Using h rather than hbar puts 2 pi in the numerator. A mass of 1.08 at 300 K gives about
  // 2.8e19 cm^-3.
  return 2.0 * std::pow(a / (h * h), 1.5) / 1e6;
}

}  // namespace

double m2Nc(double me, double T) { return effective_dos(me, T); }
double m2Nv(double mh, double T) { return effective_dos(mh, T); }

// Eg is unnamed because the electron level does not need it; the parameter keeps the signature
// equal to that of fh. At 300 K, Ef = -0.2 gives about -7.7.
double fe(double Ef, double /*Eg*/, double T) { return Ef / (kB * T); }
// Zero when Ef is at -Eg and negative above it. At 300 K with Eg = 1.12, Ef = -0.2 gives
// -0.92/0.02585, about -35.6, so holes are then scarce.
double fh(double Ef, double Eg, double T) { return ((-Eg) - Ef) / (kB * T); }

// Needs j above -1, since otherwise the integral diverges at x = 0. For strongly negative eta the
// normalized result approaches exp(eta) whatever the order.
double Fj(double j, double eta) {
  // expit(eta - x) = 1/(1 + exp(x - eta)) without overflow.
  const auto integrand = [j, eta](double x) { return std::pow(x, j) * support::expit(eta - x); };
  const double value =
      support::quad(integrand, 0, INFINITY, support::quad_epsabs, support::quad_epsrel, 500);
  // Gamma(j + 1) is computed for whatever order is passed; for j = 0.5 it is about 0.886.
  return value / std::tgamma(j + 1);
}

// For a mass of 1.08 at 300 K and Ef = -0.2, Nc is about 2.8e19 and the integral about exp(-7.74),
// or 4.4e-4, so n is near 1.2e16 cm^-3.
double Ne(double Ef, double Eg, double T, double me) {
  const double Nc = m2Nc(me, T);
  return Nc * Fj(0.5, fe(Ef, Eg, T));
}

// Mirrors Ne with the hole mass and the level from fh, which uses Eg, so here a wider gap lowers
// the density at a fixed Ef.
double Nh(double Ef, double Eg, double T, double mh) {
  const double Nv = m2Nv(mh, T);
  return Nv * Fj(0.5, fh(Ef, Eg, T));
}

double NDp(double Ef, double Eg, double T, double ND, double ED) {
  const double ED_abs = Eg - ED;
  // Writing the occupation through expit keeps fD between 0 and 1 for any finite exponent, so the
  // quotient below has a divisor between 1 and 2 and cannot overflow. With y = exp((Ef -
  // ED_abs)/kT), fD is y/(1 + y) and the quotient reduces to ND/(1 + 2y); at y = 1 that is
  // 0.5/1.5, a third of ND.
  const double fD = support::expit((Ef - ED_abs) / (kB * T));
  // gD - 1 = 1 for the donor degeneracy 2.
  return (ND * (1.0 - fD)) / (1.0 + 1.0 * fD);
}

double NAm(double Ef, double T, double NA, double EA) {
  const double fA = support::expit((EA - Ef) / (kB * T));
  // gA - 1 = 3 for the acceptor degeneracy 4.
  return (NA * fA) / (1.0 + 3.0 * (1.0 - fA));
}

// Each call runs two numerical integrals, one in Ne and one in Nh, so the cost of solveEf is set
// by how often it evaluates this function.
double deltaQ(double Ef, double T, const Args& args) {
  const double n = Ne(Ef, args.Eg, T, args.me);
  const double p = Nh(Ef, args.Eg, T, args.mh);
  const double nd = NDp(Ef, args.Eg, T, args.ND, args.ED);
  const double na = NAm(Ef, T, args.NA, args.EA);
  return ((p - n) + nd) - na;
}

double solveEf(double T, const Args& args) {
  support::check_temperature(T);
  // The first bracket reaches this far past the valence edge (-Eg) and the conduction edge
  // (0) [eV].
  constexpr double start_offset = 2.0;
  // Each widening moves both ends out by this much [eV].
  constexpr double expand_step = 1.0;
  // The search gives up once the upper end passes this Fermi level [eV].
  constexpr double max_upper_end = 20.0;
  const auto f = [T, &args](double x) { return deltaQ(x, T, args); };
  double a = (-args.Eg) - start_offset;
  double b = start_offset;
  double fa = f(a);
  double fb = f(b);
  while (fa * fb > 0) {
    a = a - expand_step;
    b = b + expand_step;
    fa = f(a);
    fb = f(b);
    if (b > max_upper_end) throw support::RuntimeError("Root bracket not found");
  }
  return support::brentq(f, a, b);
}

support::ModuleTable& table() {
  static support::ModuleTable m("Ne_T_pelmora");
  static const bool loaded = [] {
    using D = double;
    m.define_value("q", q);
    m.define_value("kB", kB);
    m.define_value("h", h);
    m.define_value("m0", m0);
    m.define_function<D(D, D)>("m2Nc", m2Nc);
    m.define_function<D(D, D)>("m2Nv", m2Nv);
    m.define_function<D(D, D, D)>("fe", fe);
    m.define_function<D(D, D, D)>("fh", fh);
    m.define_function<D(D, D)>("Fj", Fj);
    m.define_function<D(D, D, D, D)>("Ne", Ne);
    m.define_function<D(D, D, D, D)>("Nh", Nh);
    m.define_function<D(D, D, D, D, D)>("NDp", NDp);
    m.define_function<D(D, D, D, D)>("NAm", NAm);
    m.define_function<D(D, D, const Args&)>("deltaQ", deltaQ);
    m.define_function<D(D, const Args&)>("solveEf", solveEf);
    return true;
  }();
  (void)loaded;
  return m;
}

}  // namespace Ne_T_pelmora
