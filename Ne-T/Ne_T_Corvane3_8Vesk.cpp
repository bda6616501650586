#include "Ne-T/Ne_T_Corvane3_8Vesk.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "support/brentq.hpp"
#include "support/cformat.hpp"
#include "support/linspace.hpp"
#include "support/quad.hpp"
#include "support/record_options.hpp"
#include "support/repr.hpp"
#include "support/special.hpp"
#include "support/temperature.hpp"

namespace Ne_T_Corvane3_8Vesk {
namespace {

// 2 (m* k T / (2 pi hbar^2))^1.5 in m^-3, times 1e-6 for cm^-3.
double effective_dos(double m_star, double kBT_J) {
  return 2.0 * std::pow(m_star * kBT_J / (2.0 * std::numbers::pi * (hbar * hbar)), 1.5) * 1e-6;
}

}  // namespace

double Fj(double j, double eta) {
  // sqrt(pi)/2 in double arithmetic: one unit in the last place below the double nearest
  // Gamma(3/2).
  const double gamma_val = j == 0.5 ? std::sqrt(std::numbers::pi) / 2.0 : 1.0;
  // expit(eta - x) = 1/(1 + exp(x - eta)) without overflow.
  const auto integrand = [j, eta](double x) { return std::pow(x, j) * support::expit(eta - x); };
  const double upper_bound = std::max(100.0, eta + 60.0);
  const double integral_res =
      support::quad(integrand, 0.0, upper_bound, support::quad_epsabs, support::quad_epsrel, 100);
  return integral_res / gamma_val;
}

Context Context::at(const Args& args, double T) {
  const double kBT_J = k_B_J * T;
  Context c{};
  c.Ev = 0.0;
  c.Ec = args.Eg;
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
  const double f_d = 1.0 / (1.0 + (1.0 / g_D) * exp_term_d);
  const double Nd_plus = ND * (1.0 - f_d);
  const double exp_term_a = std::exp(std::clamp((Ea - Ef) / kBT, -100.0, 100.0));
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

std::vector<double> display_temps(const Args& args) {
  std::vector<double> temps;
  for (const double t : {50.0, 100.0, 200.0, 300.0, 400.0, 500.0, 600.0})
    if (args.Tmin <= t && t <= args.Tmax) temps.push_back(t);
  if (temps.empty()) temps = support::linspace(args.Tmin, args.Tmax, 7);
  return temps;
}

support::plot::Figure figure(const Results& r, const Args& args) {
  support::plot::Figure fig = support::plot::subplots({.figsize = {8, 6}});
  support::plot::Axes& ax1 = fig.panel(0);
  ax1.plot(r.T, r.n, {.color = "blue", .linewidth = 2, .label = "Electron density $n$"});
  ax1.plot(r.T, r.p, {.color = "red", .linewidth = 2, .label = "Hole density $p$"});
  ax1.plot(r.T, r.Nd_plus, {.color = "cyan", .linestyle = "--", .label = "Ionized donors $N_D^+$"});
  ax1.plot(r.T, r.Na_minus,
           {.color = "magenta", .linestyle = "--", .label = "Ionized acceptors $N_A^-$"});
  ax1.set_xlabel("Temperature [K]");
  ax1.set_ylabel("Density [$\\mathrm{cm^{-3}}$]");
  ax1.set_yscale("log");
  ax1.set_ylim(args.Nmin, args.Nmax);
  ax1.grid(true, {.which = "both", .linestyle = ":", .alpha = 0.6});

  support::plot::Axes& ax2 = ax1.twinx();
  const double Ev = 0.0, Ec = args.Eg;
  ax2.plot(r.T, r.Ef, {.color = "black", .linestyle = "-.", .label = "Fermi level $E_f$"});
  ax2.axhline(Ec, {.color = "gray", .linestyle = ":", .label = "$E_c$"});
  ax2.axhline(Ev, {.color = "gray", .linestyle = ":", .label = "$E_v$"});
  ax2.set_ylabel("Energy [eV]");

  std::vector<support::plot::LegendHandle> handles = ax1.legend_handles();
  const std::vector<support::plot::LegendHandle> handles2 = ax2.legend_handles();
  handles.insert(handles.end(), handles2.begin(), handles2.end());
  ax1.legend(handles, {.loc = "center left", .bbox_to_anchor = std::pair{1.12, 0.5}});

  fig.gca().set_title("Carrier Statistics vs Temperature ($E_g=" + support::repr(args.Eg) +
                      support::cformat("$ eV, $N_D=%.1e$)", args.ND));
  fig.tight_layout();
  return fig;
}

void solve_carrier_statistics(const Args& args) {
  const std::vector<double> T_list = support::linspace(args.Tmin, args.Tmax, 100);
  std::vector<double> shown = display_temps(args);
  // A row within (Tmax - Tmin)/(1.5 * 100) of a display temperature, each reported once.
  const double tolerance = (args.Tmax - args.Tmin) / (1.5 * 100);
  Results r;
  std::printf("       T [K] |  Ef [eV] |  n [cm^-3] |  p [cm^-3]\n");
  std::printf("%s\n", std::string(50, '-').c_str());
  for (const double T : T_list) {
    const Context ctx = Context::at(args, T);
    const double Ef_sol = solve_Ef(ctx);
    const Carriers c = ctx.calc_carriers(Ef_sol);
    r.T.push_back(T);
    r.Ef.push_back(Ef_sol);
    r.n.push_back(c.n);
    r.p.push_back(c.p);
    r.Nd_plus.push_back(c.Nd_plus);
    r.Na_minus.push_back(c.Na_minus);
    const auto dt = std::find_if(shown.begin(), shown.end(),
                                 [&](double t) { return std::fabs(T - t) < tolerance; });
    if (dt != shown.end()) {
      std::printf("%10.1f | %8.4f | %10.2e | %10.2e\n", T, Ef_sol, c.n, c.p);
      shown.erase(dt);
    }
  }
  figure(r, args).show();
}

const std::vector<support::RecordOption<Args>> options = {
    {"Eg", &Args::Eg, 1.12, "Band gap [eV] (Default: 1.12)"},
    {"me", &Args::me, 1.08, "Electron effective mass / m0 (Default: 1.08)"},
    {"mh", &Args::mh, 0.55, "Hole effective mass / m0 (Default: 0.55)"},
    {"ND", &Args::ND, 1e17, "Donor concentration [cm^-3] (Default: 1e17)"},
    {"NA", &Args::NA, 1e15, "Acceptor concentration [cm^-3] (Default: 1e15)"},
    {"ED", &Args::ED, 0.045, "Donor ionization energy from Ec [eV] (Default: 0.045)"},
    {"EA", &Args::EA, 0.045, "Acceptor ionization energy from Ev [eV] (Default: 0.045)"},
    {"Tmin", &Args::Tmin, 50.0, "Minimum temperature [K] (Default: 50)"},
    {"Tmax", &Args::Tmax, 600.0, "Maximum temperature [K] (Default: 600)"},
    {"Nmin", &Args::Nmin, 1e10, "Plot min carrier density [cm^-3] (Default: 1e10)"},
    {"Nmax", &Args::Nmax, 1e22, "Plot max carrier density [cm^-3] (Default: 1e22)"},
};

support::ArgumentParser make_parser(const std::string& prog) {
  support::ArgumentParser parser(prog,
                                 "Temperature dependence of semiconductor carrier statistics.");
  support::add_record_options(parser, options);
  return parser;
}

void main(const support::ProgramArgs& program) {
  solve_carrier_statistics(
      support::read_record(make_parser(program.prog).parse_args(program.args), options));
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
    m.define_function<void(const Args&)>("solve_carrier_statistics", solve_carrier_statistics);
    m.define_function<void(const support::ProgramArgs&)>("main", main);
    return true;
  }();
  (void)loaded;
  return m;
}

}  // namespace Ne_T_Corvane3_8Vesk
