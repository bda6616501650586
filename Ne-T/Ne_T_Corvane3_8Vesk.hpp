#pragma once
// Carrier statistics with the Fermi-Dirac integral over a finite range that follows eta, and
// ionization exponents clamped to [-100, 100]. The Fermi level is measured from Ev = 0; energies
// in eV, temperatures in K, densities in cm^-3, effective masses in units of m0.
#include "support/numeric/constants.hpp"
#include "support/runtime/module_table.hpp"

namespace Ne_T_Corvane3_8Vesk {

inline constexpr double k_B_J = support::constants::k;     // J/K
inline constexpr double e_charge = support::constants::e;  // C
inline constexpr double k_B = k_B_J / e_charge;            // eV/K
inline constexpr double m_0 = support::constants::m_e;     // kg
inline constexpr double hbar = support::constants::hbar;   // J s

// F_j(eta) = (1/Gamma(j+1)) int_0^inf x^j / (1 + exp(x - eta)) dx, integrated over
// [0, max(100, eta + 60)]. The divisor is sqrt(pi)/2 for j == 0.5 and 1 for every other order,
// so any other order returns the non-normalized integral I_j(eta).
double Fj(double j, double eta);

// The command-line options: material, sweep range and density-axis limits.
struct Args {
  double Eg = 1.12;     // band gap [eV]
  double me = 1.08;     // electron effective mass [m0]
  double mh = 0.55;     // hole effective mass [m0]
  double ND = 1e17;     // donor density [cm^-3]
  double NA = 1e15;     // acceptor density [cm^-3]
  double ED = 0.045;    // donor ionization energy below Ec [eV]
  double EA = 0.045;    // acceptor ionization energy above Ev [eV]
  double Tmin = 50.0;   // [K]
  double Tmax = 600.0;  // [K]
  double Nmin = 1e10;   // density axis [cm^-3]
  double Nmax = 1e22;
};

struct Carriers {
  double n, p, Nd_plus, Na_minus;  // [cm^-3]
};

// The model at one sweep temperature: the run's energy frame (Ev = 0, Ec = Eg, donor and
// acceptor levels, degeneracies) and this temperature's kT, Nc and Nv.
struct Context {
  double Ev, Ec, Ed, Ea;
  double g_D = 2.0, g_A = 4.0;
  double T;       // [K]
  double kBT;     // [eV]
  double Nc, Nv;  // [cm^-3]
  double ND, NA;  // [cm^-3]

  // The frame of `args` at temperature T (K).
  static Context at(const Args& args, double T);

  // n, p, N_D+, N_A- at the trial Fermi level Ef (eV above Ev).
  Carriers calc_carriers(double Ef) const;
  // p - n + N_D+ - N_A-: positive for a low Ef, negative for a high one.
  double neutrality(double Ef) const;
};

// The neutral Fermi level at T: bracket widening by 0.5 eV per side until the ends differ in
// sign or the bracket is wider than 10 eV, then Brent's method (xtol 1e-8). ValueError from the
// root finder when no sign change was found, or when T is not finite and positive.
double solve_Ef(const Context& ctx);

// The module's namespace, in load order. The program adds its own entries (its entry and
// the steps only it takes) when it is linked in.
support::ModuleTable& table();

}  // namespace Ne_T_Corvane3_8Vesk
