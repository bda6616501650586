#pragma once
// Temperature dependence of the carrier statistics of a doped semiconductor (n, p, ND+, NA-,
// Ef): charge neutrality p - n + ND+ - NA- = 0 solved by Brent's method, n and p from the
// Fermi-Dirac integral F_1/2 (degenerate conditions included). Energies in eV with the
// valence-band top Ev = 0 and the conduction-band bottom Ec = Eg.
#include <string>

#include "support/numeric/constants.hpp"
#include "support/runtime/module_table.hpp"

namespace Ne_T_quillet5_5 {

inline constexpr double KB_EV = support::constants::k / support::constants::e;  // eV/K
inline constexpr double GD = 2.0;                                               // donor degeneracy
inline constexpr double GA = 4.0;  // acceptor degeneracy

// The program's parsed options; the model reads Eg, me, mh, ND, NA, ED and EA.
struct CarrierOptions {
  double Eg = 1.12;                   // band gap [eV]
  double me = 1.08;                   // electron effective mass / m0
  double mh = 0.55;                   // hole effective mass / m0
  double ND = 1e17;                   // donor density [cm^-3]
  double NA = 1e15;                   // acceptor density [cm^-3]
  double ED = 0.045;                  // donor level depth below Ec [eV]
  double EA = 0.045;                  // acceptor level height above Ev [eV]
  double Tmin = 50;                   // lowest temperature [K]
  double Tmax = 600;                  // highest temperature [K]
  double Nmin = 1e10;                 // lowest density shown [cm^-3]
  double Nmax = 1e22;                 // highest density shown [cm^-3]
  std::string save = "Fellwick.png";  // figure file
};

// Densities at one Fermi level [cm^-3].
struct Carriers {
  double n, p, Nd_ion, Na_ion;
};

// int_0^inf x^j / (1 + exp(x - eta)) dx, not normalized (expit avoids the overflow).
// x = t^2 removes the endpoint singularity.
double Fj(double j, double eta);
// The standard Fermi-Dirac integral F_1/2(eta) (times 1/Gamma(3/2) = 2/sqrt(pi)).
double fd_half(double eta);
// Effective density of states [cm^-3].
double eff_dos(double m_eff_ratio, double T);
// n, p, ND+, NA- [cm^-3] at the given Ef [eV].
Carriers carriers(double Ef, double T, const CarrierOptions& a);
// Net positive charge divided by the total dopant density (never by less than 1).
double neutrality(double Ef, double T, const CarrierOptions& a);
// The Ef of charge neutrality; the bracket around mid-gap widens until the sign changes.
// RuntimeError without a bracket; ValueError for a T that is not finite and positive.
double solve_Ef(double T, const CarrierOptions& a);

// The module's namespace, in load order. The program adds its own entries (its entry and
// the steps only it takes) when it is linked in.
support::ModuleTable& table();

}  // namespace Ne_T_quillet5_5
