#pragma once
// The charge-neutral Fermi level of a parabolic-band semiconductor with one donor and one
// acceptor level, computed for tests from GSL's F_1/2 and the textbook densities, by bisection:
//   n = Nc F_1/2((Ef - Ec)/kT),  p = Nv F_1/2((Ev - Ef)/kT),  Nc = 2 (m kT / (2 pi hbar^2))^1.5,
//   N_D+ = ND / (1 + gD e^((Ef - Ed)/kT)),  N_A- = NA / (1 + gA e^((Ea - Ef)/kT)),
// energies in eV from Ev = 0, densities in cm^-3.
#include <gsl/gsl_sf_fermi_dirac.h>

#include <cmath>
#include <numbers>

#include "support/numeric/constants.hpp"

namespace neutral_level {

struct Material {
  double Eg, me, mh, ND, NA, ED, EA;  // ED below Ec, EA above Ev
  double gD = 2, gA = 4;
};

struct Level {
  double Ef, n, p, ND_plus, NA_minus;
};

inline Level at(const Material& m, double T) {
  namespace C = support::constants;
  const double kT = C::k * T / C::e;
  const auto dos = [T](double mass) {
    return 2 *
           std::pow(mass * C::m_e * C::k * T / (2 * std::numbers::pi * C::hbar * C::hbar), 1.5) *
           1e-6;
  };
  const double Nc = dos(m.me), Nv = dos(m.mh);
  const auto n = [&](double Ef) { return Nc * gsl_sf_fermi_dirac_half((Ef - m.Eg) / kT); };
  const auto p = [&](double Ef) { return Nv * gsl_sf_fermi_dirac_half(-Ef / kT); };
  const auto donors = [&](double Ef) {
    return m.ND / (1 + m.gD * std::exp((Ef - (m.Eg - m.ED)) / kT));
  };
  const auto acceptors = [&](double Ef) { return m.NA / (1 + m.gA * std::exp((m.EA - Ef) / kT)); };
  const auto charge = [&](double Ef) { return p(Ef) - n(Ef) + donors(Ef) - acceptors(Ef); };
  // The charge falls with Ef: positive at the valence band edge, negative at the conduction's.
  double low = -1.0, high = m.Eg + 1.0;
  for (int i = 0; i < 200 && high - low > 1e-15; ++i) {
    const double mid = 0.5 * (low + high);
    (charge(mid) > 0 ? low : high) = mid;
  }
  const double Ef = 0.5 * (low + high);
  return {Ef, n(Ef), p(Ef), donors(Ef), acceptors(Ef)};
}

}  // namespace neutral_level
