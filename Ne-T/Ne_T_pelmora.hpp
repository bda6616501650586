#pragma once
// Carrier statistics with the normalized Fermi-Dirac integral over [0, inf). The Fermi level Ef
// is in the carrier frame (conduction-band edge at 0, valence-band edge at -Eg); the dopant
// terms place their levels from a valence-band edge at 0 (donor at Eg - ED, acceptor at EA).
// Energies in eV, temperatures in K, densities in cm^-3, effective masses in units of m0.
#include <cstdint>

#include "support/runtime/module_table.hpp"

namespace Ne_T_pelmora {

inline constexpr double q = 1.602176634e-19;    // elementary charge [C]
inline constexpr double kB = 8.617333262e-05;   // Boltzmann constant [eV/K]
inline constexpr double h = 6.62607015e-34;     // Planck constant [J s]
inline constexpr double m0 = 9.1093837015e-31;  // free-electron mass [kg]

// Material, sweep and density-axis options.
struct Args {
  double Eg = 1.12;       // band gap [eV]
  double me = 1.08;       // electron effective mass [m0]
  double mh = 0.56;       // hole effective mass [m0]
  double ND = 1e16;       // donor density [cm^-3]
  double NA = 0.0;        // acceptor density [cm^-3]
  double ED = 0.045;      // donor level below Ec [eV]
  double EA = 0.045;      // acceptor level above Ev [eV]
  double Tmin = 50;       // [K]
  double Tmax = 600;      // [K]
  std::int64_t NT = 100;  // number of temperatures
  double Nmin = 1e10;     // density axis [cm^-3]
  double Nmax = 1e22;
};

// Effective densities of states 2 (2 pi m m0 kB T q / h^2)^1.5 [cm^-3]; mass first.
double m2Nc(double me, double T);
double m2Nv(double mh, double T);

// Reduced Fermi levels: Ef/(kB T) for electrons (Eg unused), (-Eg - Ef)/(kB T) for holes.
double fe(double Ef, double Eg, double T);
double fh(double Ef, double Eg, double T);

// F_j(eta) = (1/Gamma(j+1)) int_0^inf x^j / (1 + exp(x - eta)) dx (at most 500 subintervals).
double Fj(double j, double eta);

double Ne(double Ef, double Eg, double T, double me);
double Nh(double Ef, double Eg, double T, double mh);
// N_D+ = ND / (1 + 2 exp((Ef - (Eg - ED))/kT)); N_A- = NA / (1 + 4 exp((Ef - EA)/kT)).
double NDp(double Ef, double Eg, double T, double ND, double ED);
double NAm(double Ef, double T, double NA, double EA);
// p - n + N_D+ - N_A-; falls as Ef rises.
double deltaQ(double Ef, double T, const Args& args);

// The Fermi level of charge neutrality at T: the bracket [-Eg - 2, 2] widened by 1 eV per side
// until deltaQ changes sign, then Brent's method. RuntimeError "Root bracket not found" once the
// upper end passes 20 eV; ValueError for a T that is not finite and positive.
double solveEf(double T, const Args& args);

// The module's namespace, in load order. The program adds its own entries (its entry and
// the steps only it takes) when it is linked in.
support::ModuleTable& table();

}  // namespace Ne_T_pelmora
