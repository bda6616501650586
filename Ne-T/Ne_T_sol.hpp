#pragma once
// Parabolic-band carrier statistics with the normalized Fermi-Dirac integral F_j computed by
// panel quadrature. Energies in eV with Ev = 0 and Ec = Eg, temperatures in K, densities in
// cm^-3, effective masses in units of m0.
#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include <xtensor/xarray.hpp>

#include "support/numeric/constants.hpp"
#include "support/runtime/module_table.hpp"

namespace Ne_T_sol {

// Boltzmann constant in eV/K.
inline constexpr double KB = support::constants::k / support::constants::e;

// Material parameters; immutable once made, compared field by field.
struct Model {
  const double Eg = 1.12;   // band gap, also Ec [eV]
  const double me = 1.08;   // electron effective mass [m0]
  const double mh = 0.56;   // hole effective mass [m0]
  const double ND = 1e16;   // donor density [cm^-3]
  const double NA = 0.0;    // acceptor density [cm^-3]
  const double Ed = 0.045;  // donor binding energy below Ec [eV]
  const double Ea = 0.045;  // acceptor binding energy above Ev [eV]
  const double gD = 2.0;    // donor degeneracy
  const double gA = 4.0;    // acceptor degeneracy

  bool operator==(const Model&) const = default;
};

// "Model(Eg=1.12, me=1.08, ...)" with every value in its shortest round-trip form.
std::string repr(const Model& s);

// Effective conduction-band DOS [cm^-3], with spin degeneracy 2.
double m2Nc(double m, double T);
// Effective valence-band DOS [cm^-3].
double m2Nv(double m, double T);

// Electron and hole occupation of the energies E at the Fermi level Ef.
xt::xarray<double> fe(const xt::xarray<double>& E, double Ef, double T);
xt::xarray<double> fh(const xt::xarray<double>& E, double Ef, double T);

// Normalized complete Fermi-Dirac integral F_j(eta) = 1/Gamma(j+1) * int_0^inf x^j/(1+e^(x-eta)).
// ValueError for a non-finite eta or j <= -0.5.
double Fj(double eta, double j = 0.5);

namespace detail {
// The panel end points in t = sqrt(x) that Fj integrates between: ascending and distinct,
// t[0] .. t[n-1] with 2 <= n <= 4.
struct PanelCuts {
  std::array<double, 4> t;
  std::size_t n;
};
PanelCuts panel_cuts(double eta);
}  // namespace detail

double Ne(double Ef, double T, const Model& s);
double Nh(double Ef, double T, const Model& s);
// ND+ = ND/[1+gD exp((Ef-ED)/kT)].
double NDp(double Ef, double T, const Model& s);
// NA- = NA/[1+gA exp((EA-Ef)/kT)].
double NAm(double Ef, double T, const Model& s);
// Net positive charge p - n + ND+ - NA- [cm^-3]; falls as Ef rises.
double deltaQ(double Ef, double T, const Model& s);

// The Fermi level [eV above Ev] of charge neutrality at T. RuntimeError when the charge is not
// finite at a bracket end or no bracket is found; ValueError for a T that is not finite and
// positive.
double solve(double T, const Model& s);

// The module's namespace, in load order. The program adds its own entries (its entry and
// the steps only it takes) when it is linked in.
support::ModuleTable& table();

}  // namespace Ne_T_sol

template <>
struct std::hash<Ne_T_sol::Model> {
  std::size_t operator()(const Ne_T_sol::Model& s) const noexcept;
};
