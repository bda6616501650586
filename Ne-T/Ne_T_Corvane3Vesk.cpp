/*
 * Finds the Fermi level at which a doped semiconductor carries no net charge. solve_Ef fixes both
 * densities of states for its temperature, treats deltaQ as a function of Ef alone, widens an
 * interval until the charge changes sign across it and leaves the root to brentq. deltaQ joins the
 * free carriers, which go through the integral Fj, with the ionized dopants, which have closed
 * formulas.
 */
#include "Ne-T/Ne_T_Corvane3Vesk.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include "support/numeric/brentq.hpp"
#include "support/numeric/np_exp.hpp"
#include "support/numeric/quad.hpp"
#include "support/numeric/special.hpp"
#include "support/runtime/errors.hpp"
#include "support/runtime/module_table.hpp"
#include "support/text/repr.hpp"

namespace Ne_T_Corvane3Vesk {
namespace {

namespace C = support::constants;

// ((m m_e) k) T / ((2 pi) hbar^2), raised to 1.5, times 2, then m^-3 -> cm^-3.
double effective_dos(double T, double m) {
  const double ratio = (m * C::m_e * C::k * T) / (2 * std::numbers::pi * (C::hbar * C::hbar));
  return 2 * std::pow(ratio, 1.5) * 1e-6;
}

// 1/Gamma(3/2) as 2/sqrt(pi), in the double arithmetic the densities use.
const double two_over_sqrt_pi = 2 / std::sqrt(std::numbers::pi);

}  // namespace

double m2Nc(double T, double me_eff) { return effective_dos(T, me_eff); }
double m2Nv(double T, double mh_eff) { return effective_dos(T, mh_eff); }

double Fj(double eta) {
  // expit(eta - x) is the Fermi factor 1/(1 + exp(x - eta)) without overflow.
  const auto f = [eta](double x) { return std::sqrt(x) * support::expit(eta - x); };
  return support::quad(f, 0, 500);
}

double Ne(double Ef, double Ec, double T, double Nc) {
  const double eta = (Ef - Ec) / (KbT_const * T);
  // Fj leaves out 1/Gamma(3/2), so the factor enters here and in Nh. At Ef = Ec the integral is
  // about 0.678 and n is about 0.765 Nc.
  return (Nc * two_over_sqrt_pi) * Fj(eta);
}

double Nh(double Ef, double Ev, double T, double Nv) {
  const double eta = (Ev - Ef) / (KbT_const * T);
  return (Nv * two_over_sqrt_pi) * Fj(eta);
}

double NDp(double Ef, double Ec, double ED, double ND, double T) {
  const double E_donor = Ec - ED;
  // At Ef = E_donor the exponential is 1, so the factor is 1 - 1/1.5 and a third of the donors are
  // ionized.
  return ND * (1 - 1 / (1 + 0.5 * support::np_exp((E_donor - Ef) / (KbT_const * T))));
}

double NAm(double Ef, double Ev, double EA, double NA, double T) {
  const double E_acc = Ev + EA;
  // At Ef = E_acc this is NA / 5.
  return NA / (1 + 4 * support::np_exp((E_acc - Ef) / (KbT_const * T)));
}

double deltaQ(double Ef, double Ec, double Ev, double ED, double EA, double ND, double NA, double T,
              double Nc, double Nv) {
  const double n = Ne(Ef, Ec, T, Nc);
  const double p = Nh(Ef, Ev, T, Nv);
  const double nd = NDp(Ef, Ec, ED, ND, T);
  const double na = NAm(Ef, Ev, EA, NA, T);
  return ((p - n) + nd) - na;
}

double solve_Ef(double T, const Args& a) {
  const double Nc = m2Nc(T, a.me);
  const double Nv = m2Nv(T, a.mh);
  const double Ec = a.Eg;
  const double Ev = 0.0;
  const auto f = [&](double Ef) { return deltaQ(Ef, Ec, Ev, a.ED, a.EA, a.ND, a.NA, T, Nc, Nv); };
  // The first bracket reaches this far past each band edge [eV]; each widening adds
  // widen_step [eV] on both sides.
  constexpr double start_offset = 5.0;
  constexpr double widen_step = 1.0;
  double low = -start_offset;
  double high = a.Eg + start_offset;
  // Both ends are evaluated anew at every test, the lower one first.
  const auto same_sign = [&] {
    // Stored first because C++ leaves the evaluation order of the two operands of a product open.
    const double q_low = f(low);
    // A zero at either end, or a NaN, is not greater than 0, so both end the widening and go on to
    // brentq.
    return q_low * f(high) > 0;
  };
  while (same_sign()) {
    // Tested before widening, so the last bracket tried may exceed the limit: with Eg = 1.12 the
    // width runs 11.12, 13.12, ... and the throw comes at 501.12.
    if (high - low > max_bracket_width)
      throw support::RuntimeError("Cannot bracket Ef: deltaQ keeps one sign on [" +
                                  support::repr(low) + ", " + support::repr(high) +
                                  "] eV at T=" + support::repr(T) + " K");
    low -= widen_step;
    high += widen_step;
  }
  return support::brentq(f, low, high);
}

support::ModuleTable& table() {
  static support::ModuleTable m("Ne_T_Corvane3Vesk");
  // Runs once, on the first call, after m exists; later calls skip it.
  static const bool loaded = [] {
    using D = double;
    m.define_value("KbT_const", KbT_const);
    m.define_function<D(D, D)>("m2Nc", m2Nc);
    m.define_function<D(D, D)>("m2Nv", m2Nv);
    m.define_function<D(D)>("Fj", Fj);
    m.define_function<D(D, D, D, D)>("Ne", Ne);
    m.define_function<D(D, D, D, D)>("Nh", Nh);
    m.define_function<D(D, D, D, D, D)>("NDp", NDp);
    m.define_function<D(D, D, D, D, D)>("NAm", NAm);
    m.define_function<D(D, D, D, D, D, D, D, D, D, D)>("deltaQ", deltaQ);
    return true;
  }();
  (void)loaded;
  return m;
}

}  // namespace Ne_T_Corvane3Vesk
