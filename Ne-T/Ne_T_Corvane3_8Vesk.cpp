#include "Ne-T/Ne_T_Corvane3_8Vesk.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "support/numeric/brentq.hpp"
#include "support/numeric/quad.hpp"
#include "support/numeric/special.hpp"
#include "support/numeric/temperature.hpp"
#include "support/runtime/module_table.hpp"

namespace Ne_T_Corvane3_8Vesk {
namespace {

// 2 (m* k T / (2 pi hbar^2))^1.5 in m^-3, times 1e-6 for cm^-3.
double effective_dos(double m_star, double kBT_J) {
  // Both factors are in SI units, the mass in kg and kT in joules. Passing kT in eV would make the
  // base larger by 1/e_charge before the power is taken.
  return 2.0 * std::pow(m_star * kBT_J / (2.0 * std::numbers::pi * (hbar * hbar)), 1.5) * 1e-6;
}

}  // namespace

// The order is compared exactly, which works for the literal 0.5 because it has an exact binary
// form. An order merely close to 0.5 gets the divisor 1.
double Fj(double j, double eta) {
  // sqrt(pi)/2 in double arithmetic: one unit in the last place below the double nearest
  // Gamma(3/2).
  const double gamma_val = j == 0.5 ? std::sqrt(std::numbers::pi) / 2.0 : 1.0;
  // expit(eta - x) = 1/(1 + exp(x - eta)) without overflow.
  const auto integrand = [j, eta](double x) { return std::pow(x, j) * support::expit(eta - x); };
  // Past x = eta the integrand decays like exp(eta - x), so 60 units further on the Fermi factor
  // is about 1e-26 and the cut tail is negligible. The 100 governs up to eta = 40; at 50 K with Ef
  // 0.5 eV above Ec, eta is about 116 and the bound becomes 176.
  const double upper_bound = std::max(100.0, eta + 60.0);
  const double integral_res =
      support::quad(integrand, 0.0, upper_bound, support::quad_epsabs, support::quad_epsrel, 100);
  return integral_res / gamma_val;
}

Context Context::at(const Args& args, double T) {
  // kT is needed in two units: joules for the densities of states here, and eV in c.kBT for the
  // ratios to energies.
  const double kBT_J = k_B_J * T;
  // The braces zero the plain members but keep the default member values, so g_D = 2 and g_A = 4
  // without being assigned below.
  Context c{};
  c.Ev = 0.0;
  c.Ec = args.Eg;
  // Ed and Ea are derived from Ec and Ev, so the band edges have to be set first.
  c.Ed = c.Ec - args.ED;
  c.Ea = c.Ev + args.EA;
  c.T = T;
  c.kBT = k_B * T;
  c.Nc = effective_dos(args.me * m_0, kBT_J);
  c.Nv = effective_dos(args.mh * m_0, kBT_J);
  c.ND = args.ND;
  c.NA = args.NA;
  return c;
}

Carriers Context::calc_carriers(double Ef) const {
  const double eta_c = (Ef - Ec) / kBT;
  const double eta_v = (Ev - Ef) / kBT;
  const double n = Nc * Fj(0.5, eta_c);
  const double p = Nv * Fj(0.5, eta_v);
  // Only the ionization exponents are clamped, which keeps them finite for any finite Ef.
  const double exp_term_d = std::exp(std::clamp((Ed - Ef) / kBT, -100.0, 100.0));
  // This is the share of donors still holding an electron. At Ef = Ed the exponential is 1 and the
  // share is 1/(1 + 0.5), or 2/3, leaving a third of ND ionized.
  const double f_d = 1.0 / (1.0 + (1.0 / g_D) * exp_term_d);
  // The clamp leaves no trace in double precision here: at an exponent of -100 f_d rounds to 1 and
  // the result is 0, and at +100 1 - f_d rounds to 1 and the result is ND.
  const double Nd_plus = ND * (1.0 - f_d);
  const double exp_term_a = std::exp(std::clamp((Ea - Ef) / kBT, -100.0, 100.0));
  // At the upper clamp the divisor is about 1.1e44, so NA = 1e15 yields roughly 9e-30 rather than
  // an exact 0, far too small to affect the charge balance.
  const double Na_minus = NA / (1.0 + g_A * exp_term_a);
  return {n, p, Nd_plus, Na_minus};
}

double Context::neutrality(double Ef) const {
  const Carriers c = calc_carriers(Ef);
  return ((c.p - c.n) + c.Nd_plus) - c.Na_minus;
}

double solve_Ef(const Context& ctx) {
  support::check_temperature(ctx.T);
  // The first bracket reaches this far past each band edge [eV].
  constexpr double start_offset = 0.5;
  // Each widening moves both ends out by this much [eV].
  constexpr double expand_step = 0.5;
  // Past this bracket width [eV] the search stops widening.
  constexpr double max_bracket_width = 10.0;
  // Absolute tolerance of the Fermi level [eV].
  constexpr double ef_xtol = 1e-08;
  const auto f = [&ctx](double Ef) { return ctx.neutrality(Ef); };
  double low = ctx.Ev - start_offset;
  double high = ctx.Ec + start_offset;
  double f_low = f(low);
  double f_high = f(high);
  while (f_low * f_high > 0) {
    low -= expand_step;
    high += expand_step;
    f_low = f(low);
    f_high = f(high);
    // No error of our own here: brentq is handed a bracket of one sign and reports it as
    // "f(a) and f(b) must have different signs".
    if (high - low > max_bracket_width) break;
  }
  return support::brentq(f, low, high, ef_xtol);
}

support::ModuleTable& table() {
  static support::ModuleTable m("Ne_T_Corvane3_8Vesk");
  static const bool loaded = [] {
    m.define_value("k_B_J", k_B_J);
    m.define_value("e_charge", e_charge);
    m.define_value("k_B", k_B);
    m.define_value("m_0", m_0);
    m.define_value("hbar", hbar);
    m.define_function<double(double, double)>("Fj", Fj);
    return true;
  }();
  (void)loaded;
  return m;
}

}  // namespace Ne_T_Corvane3_8Vesk
