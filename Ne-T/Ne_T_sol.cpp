#include "Ne-T/Ne_T_sol.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <span>

#include "support/numeric/brentq.hpp"
#include "support/numeric/neumaier_sum.hpp"
#include "support/numeric/quad.hpp"
#include "support/numeric/special.hpp"
#include "support/numeric/temperature.hpp"
#include "support/runtime/errors.hpp"
#include "support/runtime/module_table.hpp"
#include "support/text/cformat.hpp"
#include "support/text/repr.hpp"

namespace Ne_T_sol {
namespace {

namespace C = support::constants;

// Natural logarithm of a degeneracy factor; a non-positive one is a domain error, as
// math.log reports it.
double log_degeneracy(double g) {
  // Without this check log(0) = -infinity would turn into an infinite argument of expit and pass
  // as full ionization.
  if (g <= 0) throw support::ValueError("math domain error");
  return std::log(g);
}

}  // namespace

std::string repr(const Model& s) {
  using support::repr;
  return "Model(Eg=" + repr(s.Eg) + ", me=" + repr(s.me) + ", mh=" + repr(s.mh) +
         ", ND=" + repr(s.ND) + ", NA=" + repr(s.NA) + ", Ed=" + repr(s.Ed) + ", Ea=" + repr(s.Ea) +
         ", gD=" + repr(s.gD) + ", gA=" + repr(s.gA) + ")";
}

// 2 (2 pi m m0 kB T / h^2)^1.5, converted from m^-3 to cm^-3.
double m2Nc(double m, double T) {
  // The mass enters with the power 1.5 as well: m = 1.08 gives 1.08^1.5 = 1.122 times the density
  // of m = 1.
  const double a = 2 * std::numbers::pi * m * C::m_e * C::k * T / std::pow(C::h, 2.0);
  return 2 * std::pow(a, 1.5) / 1e6;
}

// Both bands share one formula and differ only in the mass passed in, so a change to m2Nc changes
// the holes too.
double m2Nv(double m, double T) { return m2Nc(m, T); }

// Copies E to keep its shape and leave the input alone, then replaces the energies one by one. An
// energy equal to Ef gives 0.5.
xt::xarray<double> fe(const xt::xarray<double>& E, double Ef, double T) {
  xt::xarray<double> r = E;
  for (double& v : r) v = support::expit((Ef - v) / (KB * T));
  return r;
}

// The mirrored argument yields 1 - fe directly. Subtracting from 1 instead would lose the digits
// of a tiny hole occupation far below Ef.
xt::xarray<double> fh(const xt::xarray<double>& E, double Ef, double T) {
  xt::xarray<double> r = E;
  for (double& v : r) v = support::expit((v - Ef) / (KB * T));
  return r;
}

// Panels in t: the occupied region [0, eta] (its last 40 units on a panel of their own) and the
// thermal tail up to max(eta, 0) + 80, beyond which the integrand is negligible. The points are
// ascending as made (sqrt is monotone and rounding keeps eta - 40 <= eta <= eta + 80); equal
// ones (eta <= 40, or eta so large that neighbours round together) merge, so no panel has zero
// width.
detail::PanelCuts detail::panel_cuts(double eta) {
  // Starts with the point 0; n counts the filled entries, and entries from n on carry no meaning.
  // For eta = 100 the points become 0, 7.746, 10 and 13.416; for eta = 9 the second point is 0
  // again and merges, leaving 0, 3 and 9.434; for eta = 0 only 0 and 8.944 remain.
  PanelCuts c{{0.0}, 1};
  if (eta > 0) {
    c.t[c.n++] = std::sqrt(std::max(eta - 40, 0.0));
    c.t[c.n++] = std::sqrt(eta);
  }
  c.t[c.n++] = std::sqrt(std::max(eta, 0.0) + 80);
  // std::unique drops equal neighbours only, which is enough because the points are ascending.
  c.n = std::size_t(std::unique(c.t.begin(), c.t.begin() + c.n) - c.t.begin());
  return c;
}

double Fj(double eta, double j) {
  if (!std::isfinite(eta) || j <= -0.5)
    throw support::ValueError("Fj requires finite eta and j > -0.5");
  // For eta < 0 the factor e^eta is taken out exactly:
  // 1/(1 + e^(x-eta)) = e^eta * e^-x * expit(x - eta).
  const double scale = eta < 0 ? std::exp(eta) : 1.0;
  if (scale == 0.0) return 0.0;

  // x = t^2, dx = 2t dt: x^j f(x) dx = 2 t^(2j+1) f(t^2) dt, smooth at t = 0 for j = 1/2.
  const double power = 2 * j + 1;
  const auto integrand = [eta, power](double t) {
    const double x = t * t;
    const double f = eta < 0 ? std::exp(-x) * support::expit(x - eta) : support::expit(eta - x);
    return 2 * std::pow(t, power) * f;
  };

  const auto [cuts, n] = detail::panel_cuts(eta);
  std::array<double, 3> panels{};
  // Tolerances and subinterval limit of each panel's quadrature (the integral is
  // dimensionless).
  constexpr double panel_epsabs = 1e-11;
  constexpr double panel_epsrel = 2e-9;
  constexpr int panel_limit = 200;
  for (std::size_t i = 0; i + 1 < n; ++i)
    panels[i] =
        support::quad(integrand, cuts[i], cuts[i + 1], panel_epsabs, panel_epsrel, panel_limit);
  // Neumaier's compensated sum of the panel values, in ascending order.
  const double value = support::neumaier_sum(std::span<const double>(panels.data(), n - 1));
  return (scale * value) / std::tgamma(j + 1);
}

double Ne(double Ef, double T, const Model& s) {
  return m2Nc(s.me, T) * Fj((Ef - s.Eg) / (KB * T));
}

// With Ev = 0 the distance (Ev - Ef) / kT reduces to -Ef / kT.
double Nh(double Ef, double T, const Model& s) { return m2Nv(s.mh, T) * Fj(-Ef / (KB * T)); }

double NDp(double Ef, double T, const Model& s) {
  // expit(u - ln g) equals 1 / (1 + g e^-u), so a large exponent saturates instead of overflowing.
  // With Ef on the donor level and gD = 2, one third of the donors are ionized. The degeneracy is
  // checked even when ND is 0.
  return s.ND * support::expit(((s.Eg - s.Ed) - Ef) / (KB * T) - log_degeneracy(s.gD));
}

double NAm(double Ef, double T, const Model& s) {
  // The sign of the energy difference is reversed from the donors: acceptors fill as Ef rises.
  // With Ef on the level and gA = 4, one fifth are ionized.
  return s.NA * support::expit((Ef - s.Ea) / (KB * T) - log_degeneracy(s.gA));
}

// main repeats this order of additions for its residual, so both round in the same way; change
// them together.
double deltaQ(double Ef, double T, const Model& s) {
  const double p = Nh(Ef, T, s);
  const double n = Ne(Ef, T, s);
  const double d = NDp(Ef, T, s);
  const double a = NAm(Ef, T, s);
  return ((p - n) + d) - a;
}

double solve(double T, const Model& s) {
  // Every density divides by kB*T; T = 0 would only surface as an obscure failure of Fj.
  support::check_temperature(T);
  const double center = s.Eg / 2;
  double width = std::max({s.Eg / 2, 10 * KB * T, 0.1});
  // The net charge made dimensionless by the largest density in play; the root is unchanged.
  const double scale = std::max({s.ND, s.NA, m2Nc(s.me, T), m2Nv(s.mh, T), 1.0});
  const auto q = [T, &s, scale](double E) { return deltaQ(E, T, s) / scale; };
  // The half-width doubles each pass: the last of 80 passes tries 2^79 times the first.
  constexpr int max_passes = 80;
  // Tolerances of the Fermi level [eV]: absolute, and relative to its size.
  constexpr double ef_xtol = 1e-13;
  constexpr double ef_rtol = 1e-14;
  for (int pass = 0; pass < max_passes; ++pass) {
    const double lo = center - width;
    const double hi = center + width;
    const double qlo = q(lo);
    const double qhi = q(hi);
    if (!std::isfinite(qlo) || !std::isfinite(qhi))
      throw support::RuntimeError(support::cformat("Nonfinite charge at T=%g K", T));
    // Only the falling pattern is a bracket: the charge falls as Ef rises.
    if (qlo >= 0 && qhi <= 0) return support::brentq(q, lo, hi, ef_xtol, ef_rtol);
    width *= 2;
  }
  throw support::RuntimeError(support::cformat("Cannot bracket Ef at T=%g K", T));
}

support::ModuleTable& table() {
  static support::ModuleTable m("Ne_T_sol");
  static const bool filled = [] {
    using Array = xt::xarray<double>;
    m.define_value("KB", KB);
    m.define_value("Model", Model{});
    m.define_function<double(double, double)>("m2Nc", &m2Nc);
    m.define_function<double(double, double)>("m2Nv", &m2Nv);
    m.define_function<Array(const Array&, double, double)>("fe", &fe);
    m.define_function<Array(const Array&, double, double)>("fh", &fh);
    m.define_function<double(double, double)>("Fj", &Fj);
    m.define_function<double(double, double, const Model&)>("Ne", &Ne);
    m.define_function<double(double, double, const Model&)>("Nh", &Nh);
    m.define_function<double(double, double, const Model&)>("NDp", &NDp);
    m.define_function<double(double, double, const Model&)>("NAm", &NAm);
    m.define_function<double(double, double, const Model&)>("deltaQ", &deltaQ);
    m.define_function<double(double, const Model&)>("solve", &solve);
    return true;
  }();
  (void)filled;
  return m;
}

}  // namespace Ne_T_sol

std::size_t std::hash<Ne_T_sol::Model>::operator()(const Ne_T_sol::Model& s) const noexcept {
  std::size_t h = 0;
  // Multiplying before the xor makes the result depend on the order of the fields, so exchanging
  // me and mh generally changes the hash. Equal models hash equally, as std::unordered containers
  // require; std::hash gives 0.0 and -0.0 the same value.
  for (double v : {s.Eg, s.me, s.mh, s.ND, s.NA, s.Ed, s.Ea, s.gD, s.gA})
    h = h * 1000003u ^ std::hash<double>{}(v);
  return h;
}
