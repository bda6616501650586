#pragma once
// Carrier statistics of a doped semiconductor with the Fermi-Dirac integral of order 1/2 in
// place of the Boltzmann approximation. Energies in eV, temperatures in K, densities in cm^-3,
// effective masses in units of m0. The band edges are arguments: Ec for electrons and donors
// (donor level Ec - ED), Ev for holes and acceptors (acceptor level Ev + EA).
#include "support/numeric/constants.hpp"
#include "support/runtime/module_table.hpp"

namespace Ne_T_Corvane3Vesk {

// Boltzmann constant in eV/K; k_B T in eV is KbT_const * T.
inline constexpr double KbT_const = support::constants::k / support::constants::e;

// Effective density of states 2 (m m_e k T / (2 pi hbar^2))^1.5, m^-3 -> cm^-3.
double m2Nc(double T, double me_eff);
double m2Nv(double T, double mh_eff);

// I_1/2(eta) = int_0^500 sqrt(x) / (1 + exp(x - eta)) dx, not divided by Gamma(3/2); the cut at
// x = 500 matters only for eta above about 450.
double Fj(double eta);

// n = Nc F_1/2((Ef - Ec)/kT) and p = Nv F_1/2((Ev - Ef)/kT).
double Ne(double Ef, double Ec, double T, double Nc);
double Nh(double Ef, double Ev, double T, double Nv);
// N_D+ with donor degeneracy 2 and N_A- with acceptor degeneracy 4; an overflowing exponential
// gives the limits ND and 0 (with NumPy's overflow warning).
double NDp(double Ef, double Ec, double ED, double ND, double T);
double NAm(double Ef, double Ev, double EA, double NA, double T);
// Net charge p - n + N_D+ - N_A-; falls as Ef rises.
double deltaQ(double Ef, double Ec, double Ev, double ED, double EA, double ND, double NA, double T,
              double Nc, double Nv);

// The command-line options: material, sweep range and density-axis limits.
struct Args {
  double Eg = 1.12;    // band gap [eV]
  double me = 1.08;    // electron effective mass [m0]
  double mh = 0.55;    // hole effective mass [m0]
  double ND = 1e17;    // donor density [cm^-3]
  double NA = 1e15;    // acceptor density [cm^-3]
  double ED = 0.045;   // donor ionization energy below Ec [eV]
  double EA = 0.045;   // acceptor ionization energy above Ev [eV]
  double Tmin = 50;    // [K]
  double Tmax = 600;   // [K]
  double Nmin = 1e10;  // density axis [cm^-3]
  double Nmax = 1e22;
};

// The neutral Fermi level at T in the frame Ev = 0, Ec = Eg: the bracket [-5, Eg + 5] widened by
// 1 eV per side until deltaQ does not keep one sign, then Brent's method. RuntimeError once the
// bracket is wider than max_bracket_width with deltaQ still of one sign (a density that can
// never be balanced). T is not checked: at T = 0 there are no free carriers and the ionized
// dopants are steps, so the root is a dopant level; below 0 the densities of states are NaN
// and the root finder refuses them.
inline constexpr double max_bracket_width = 500.0;  // [eV]
double solve_Ef(double T, const Args& args);

// The module's namespace, in load order. The program adds its own entries (its entry and
// the steps only it takes) when it is linked in.
support::ModuleTable& table();

}  // namespace Ne_T_Corvane3Vesk
