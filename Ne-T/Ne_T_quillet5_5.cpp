#include "Ne-T/Ne_T_quillet5_5.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "support/numeric/brentq.hpp"
#include "support/numeric/quad.hpp"
#include "support/numeric/special.hpp"
#include "support/numeric/temperature.hpp"
#include "support/runtime/errors.hpp"
#include "support/runtime/module_table.hpp"
#include "support/text/repr.hpp"

namespace Ne_T_quillet5_5 {

namespace C = support::constants;

double Fj(double j, double eta) {
  // Cut at x = max(eta, 0) + 60, where the occupation is below expit(-60). NaN stays NaN here
  // (and is refused by the quadrature) rather than passing for 0.
  const double top = 0.0 > eta ? 0.0 : eta;
  const double upper = std::sqrt(top + 60.0);
  // The step of the occupation lies at t = sqrt(eta).
  const double step = std::sqrt(eta);
  const std::span<const double> pts =
      eta > 0 ? std::span<const double>(&step, 1) : std::span<const double>();
  const double power = 2 * j + 1;
  const auto integrand = [eta, power](double t) {
    return std::pow(t, power) * support::expit(eta - t * t);
  };
  // A relative tolerance only (the integral is positive), with room for 200 subintervals.
  constexpr double epsrel = 1e-10;
  constexpr int limit = 200;
  const double val = support::quad(integrand, 0.0, upper, 0.0, epsrel, limit, pts);
  return 2.0 * val;
}

// With this prefactor the value approaches e^eta for strongly negative eta, so Nc * fd_half goes
// over into the Boltzmann density.
double fd_half(double eta) { return (2.0 / std::sqrt(std::numbers::pi)) * Fj(0.5, eta); }

// 2 (m kB T / (2 pi hbar^2))^1.5, converted from m^-3 to cm^-3.
double eff_dos(double m_eff_ratio, double T) {
  const double m = m_eff_ratio * C::m_e;
  return 2.0 *
         std::pow(((m * C::k) * T) / ((2.0 * std::numbers::pi) * std::pow(C::hbar, 2.0)), 1.5) *
         1e-6;
}

// Divides by kT without checking T; solve_Ef makes that check, so call it first or pass a positive
// T.
Carriers carriers(double Ef, double T, const CarrierOptions& a) {
  const double kT = KB_EV * T;
  const double Nc = eff_dos(a.me, T);
  const double Nv = eff_dos(a.mh, T);
  const double Ec = a.Eg;
  const double Ev = 0.0;
  // Electrons count from the distance of Ef above Ec, holes from its distance below Ev. At Ef = Eg
  // / 2 both arguments are equal, and n and p then differ only through the effective masses.
  const double n = Nc * fd_half((Ef - Ec) / kT);
  const double p = Nv * fd_half((Ev - Ef) / kT);
  // The options hold depths measured from the band edges, while these locals are level positions:
  // with the defaults ED = 1.12 - 0.045 = 1.075 eV and EA = 0.045 eV.
  const double ED = Ec - a.ED;
  const double EA = Ev + a.EA;
  // ND/(1 + GD e^((Ef-ED)/kT)) and NA/(1 + GA e^((EA-Ef)/kT)); expit saturates, no clipping.
  const double Nd_ion = a.ND * support::expit((ED - Ef) / kT - std::log(GD));
  // The logarithm moves the degeneracy into the exponent. With Ef exactly on the acceptor level
  // the argument is -ln 4 and 1/(1 + 4) = 0.2 of the acceptors are ionized; for donors on their
  // level it is 1/(1 + 2).
  const double Na_ion = a.NA * support::expit(-((EA - Ef) / kT + std::log(GA)));
  return {n, p, Nd_ion, Na_ion};
}

// Falls as Ef rises, because n and the ionized acceptors grow while p and the ionized donors
// shrink. The divisor rescales without moving the root, and its floor of 1 keeps an undoped
// material from dividing by zero.
double neutrality(double Ef, double T, const CarrierOptions& a) {
  const auto [n, p, Nd, Na] = carriers(Ef, T, a);
  return (((p - n) + Nd) - Na) / std::max(a.ND + a.NA, 1.0);
}

double solve_Ef(double T, const CarrierOptions& a) {
  // Every density divides by kB*T; T = 0 would only surface as an obscure quadrature failure.
  support::check_temperature(T);
  // The first half-width of the bracket around midgap [eV].
  constexpr double start_half_width = 0.1;
  // Half-widths 0.1 * 2^k eV for k = 0 ... 59 are tested.
  constexpr int max_passes = 60;
  // Tolerances of the Fermi level [eV]: absolute, and relative to its size.
  constexpr double ef_xtol = 1e-12;
  constexpr double ef_rtol = 1e-12;
  const double mid = a.Eg / 2.0;
  double w = start_half_width;
  double lo = mid - w;
  double hi = mid + w;
  double flo = neutrality(lo, T, a);
  double fhi = neutrality(hi, T, a);
  bool bracketed = false;
  for (int pass = 0; pass < max_passes; ++pass) {
    if (flo * fhi <= 0) {
      bracketed = true;
      break;
    }
    w *= 2;
    lo = mid - w;
    hi = mid + w;
    flo = neutrality(lo, T, a);
    fhi = neutrality(hi, T, a);
  }
  if (!bracketed)
    throw support::RuntimeError("T=" + support::repr(T) + " K でEfのブラケットが見つかりません");
  return support::brentq([T, &a](double Ef) { return neutrality(Ef, T, a); }, lo, hi, ef_xtol,
                         ef_rtol);
}

support::ModuleTable& table() {
  static support::ModuleTable m("Ne_T_quillet5_5");
  static const bool filled = [] {
    m.define_value("KB_EV", KB_EV);
    m.define_value("GD", GD);
    m.define_value("GA", GA);
    m.define_function<double(double, double)>("Fj", &Fj);
    m.define_function<double(double)>("fd_half", &fd_half);
    m.define_function<double(double, double)>("eff_dos", &eff_dos);
    m.define_function<Carriers(double, double, const CarrierOptions&)>("carriers", &carriers);
    m.define_function<double(double, double, const CarrierOptions&)>("neutrality", &neutrality);
    m.define_function<double(double, const CarrierOptions&)>("solve_Ef", &solve_Ef);
    return true;
  }();
  (void)filled;
  return m;
}

}  // namespace Ne_T_quillet5_5
