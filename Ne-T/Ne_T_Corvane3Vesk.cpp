#include "Ne-T/Ne_T_Corvane3Vesk.hpp"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "support/brentq.hpp"
#include "support/cformat.hpp"
#include "support/errors.hpp"
#include "support/linspace.hpp"
#include "support/np_exp.hpp"
#include "support/quad.hpp"
#include "support/record_options.hpp"
#include "support/repr.hpp"
#include "support/special.hpp"

namespace Ne_T_Corvane3Vesk {
namespace {

namespace C = support::constants;

// ((m m_e) k) T / ((2 pi) hbar^2), raised to 1.5, times 2, then m^-3 -> cm^-3.
double effective_dos(double T, double m) {
  const double ratio = (m * C::m_e * C::k * T) / (2 * std::numbers::pi * (C::hbar * C::hbar));
  return 2 * std::pow(ratio, 1.5) * 1e-6;
}

// 1/Gamma(3/2) as 2/sqrt(pi), in the double arithmetic the densities use.
const double two_over_sqrt_pi = 2 / std::sqrt(std::numbers::pi);

}  // namespace

double m2Nc(double T, double me_eff) { return effective_dos(T, me_eff); }
double m2Nv(double T, double mh_eff) { return effective_dos(T, mh_eff); }

double Fj(double eta) {
  // expit(eta - x) is the Fermi factor 1/(1 + exp(x - eta)) without overflow.
  const auto f = [eta](double x) { return std::sqrt(x) * support::expit(eta - x); };
  return support::quad(f, 0, 500);
}

double Ne(double Ef, double Ec, double T, double Nc) {
  const double eta = (Ef - Ec) / (KbT_const * T);
  return (Nc * two_over_sqrt_pi) * Fj(eta);
}

double Nh(double Ef, double Ev, double T, double Nv) {
  const double eta = (Ev - Ef) / (KbT_const * T);
  return (Nv * two_over_sqrt_pi) * Fj(eta);
}

double NDp(double Ef, double Ec, double ED, double ND, double T) {
  const double E_donor = Ec - ED;
  return ND * (1 - 1 / (1 + 0.5 * support::np_exp((E_donor - Ef) / (KbT_const * T))));
}

double NAm(double Ef, double Ev, double EA, double NA, double T) {
  const double E_acc = Ev + EA;
  return NA / (1 + 4 * support::np_exp((E_acc - Ef) / (KbT_const * T)));
}

double deltaQ(double Ef, double Ec, double Ev, double ED, double EA, double ND, double NA, double T,
              double Nc, double Nv) {
  const double n = Ne(Ef, Ec, T, Nc);
  const double p = Nh(Ef, Ev, T, Nv);
  const double nd = NDp(Ef, Ec, ED, ND, T);
  const double na = NAm(Ef, Ev, EA, NA, T);
  return ((p - n) + nd) - na;
}

double solve_Ef(double T, const Args& a) {
  const double Nc = m2Nc(T, a.me);
  const double Nv = m2Nv(T, a.mh);
  const double Ec = a.Eg;
  const double Ev = 0.0;
  const auto f = [&](double Ef) { return deltaQ(Ef, Ec, Ev, a.ED, a.EA, a.ND, a.NA, T, Nc, Nv); };
  // The first bracket reaches this far past each band edge [eV]; each widening adds
  // widen_step [eV] on both sides.
  constexpr double start_offset = 5.0;
  constexpr double widen_step = 1.0;
  double low = -start_offset;
  double high = a.Eg + start_offset;
  // Both ends are evaluated anew at every test, the lower one first.
  const auto same_sign = [&] {
    const double q_low = f(low);
    return q_low * f(high) > 0;
  };
  while (same_sign()) {
    if (high - low > max_bracket_width)
      throw support::RuntimeError("Cannot bracket Ef: deltaQ keeps one sign on [" +
                                  support::repr(low) + ", " + support::repr(high) +
                                  "] eV at T=" + support::repr(T) + " K");
    low -= widen_step;
    high += widen_step;
  }
  return support::brentq(f, low, high);
}

// The temperature defaults are whole numbers, kept so until they are used as reals.
const std::vector<support::RecordOption<Args>> options = {
    {"Eg", &Args::Eg, 1.12, "Bandgap [eV] (default: 1.12 for Si)"},
    {"me", &Args::me, 1.08, "Effective mass of electrons / m0"},
    {"mh", &Args::mh, 0.55, "Effective mass of holes / m0"},
    {"ND", &Args::ND, 1e17, "Donor density [cm^-3]"},
    {"NA", &Args::NA, 1e15, "Acceptor density [cm^-3]"},
    {"ED", &Args::ED, 0.045, "Donor ionization energy below Ec [eV]"},
    {"EA", &Args::EA, 0.045, "Acceptor ionization energy above Ev [eV]"},
    {"Tmin", &Args::Tmin, 50, "Min Temperature [K]"},
    {"Tmax", &Args::Tmax, 600, "Max Temperature [K]"},
    {"Nmin", &Args::Nmin, 1e10, "Plot Min Density [cm^-3]"},
    {"Nmax", &Args::Nmax, 1e22, "Plot Max Density [cm^-3]"},
};

support::ArgumentParser make_parser(const std::string& prog) {
  support::ArgumentParser parser(prog, "Semiconductor Carrier Statistics Simulator");
  support::add_record_options(parser, options);
  return parser;
}

Args initialize(const support::ProgramArgs& program) {
  return support::read_record(make_parser(program.prog).parse_args(program.args), options);
}

support::plot::Figure figure(const Results& r, const Args& args) {
  support::plot::Figure fig = support::plot::subplots({.figsize = {6, 6}});
  support::plot::Axes& ax1 = fig.panel(0);
  ax1.set_xlabel("Temperature (K)");
  ax1.set_ylabel("Density (cm$^{-3}$)", {.color = "black"});
  ax1.semilogy(r.T, r.n, "r-", {.linewidth = 2, .label = "n (electrons)"});
  ax1.semilogy(r.T, r.p, "b-", {.linewidth = 2, .label = "p (holes)"});
  ax1.semilogy(r.T, r.NDp, "r--", {.alpha = 0.6, .label = "$N_D^+$ (ionized donors)"});
  ax1.semilogy(r.T, r.NAm, "b--", {.alpha = 0.6, .label = "$N_A^-$ (ionized acceptors)"});
  ax1.set_ylim(args.Nmin, args.Nmax);
  ax1.grid(true, {.which = "both", .linestyle = "-", .alpha = 0.2});
  ax1.legend({.loc = "upper left"});

  support::plot::Axes& ax2 = ax1.twinx();
  ax2.set_ylabel("Fermi Level $E_f$ (eV)", {.color = "darkgreen"});
  ax2.plot(r.T, r.Ef, "g-", {.linewidth = 2.5, .label = "$E_f$"});
  ax2.axhline(args.Eg, {.color = "k", .linestyle = ":", .label = "$E_c$"});
  ax2.axhline(0, {.color = "k", .linestyle = ":", .label = "$E_v$"});
  ax2.set_ylim(-0.2, args.Eg + 0.2);
  ax2.legend({.loc = "upper right"});

  fig.gca().set_title("Carrier Statistics (Eg=" + support::repr(args.Eg) +
                      support::cformat("eV, ND=%.1e, NA=%.1e)", args.ND, args.NA));
  fig.tight_layout();
  return fig;
}

void main(const support::ProgramArgs& program) {
  const Args args = initialize(program);
  const std::vector<double> T_list = support::linspace(args.Tmin, args.Tmax, 50);
  Results r;
  std::printf("%8s | %8s | %10s | %10s\n", "T [K]", "Ef [eV]", "n [cm^-3]", "p [cm^-3]");
  std::printf("%s\n", std::string(50, '-').c_str());
  for (const double T : T_list) {
    const double Nc = m2Nc(T, args.me);
    const double Nv = m2Nv(T, args.mh);
    const double Ec = args.Eg, Ev = 0.0;
    const double Ef_sol = solve_Ef(T, args);
    const double n = Ne(Ef_sol, Ec, T, Nc);
    const double p = Nh(Ef_sol, Ev, T, Nv);
    r.T.push_back(T);
    r.Ef.push_back(Ef_sol);
    r.n.push_back(n);
    r.p.push_back(p);
    r.NDp.push_back(NDp(Ef_sol, Ec, args.ED, args.ND, T));
    r.NAm.push_back(NAm(Ef_sol, Ev, args.EA, args.NA, T));
    // Whole hundreds by the integer part (truncated toward zero), and the first temperature.
    if (std::fmod(std::trunc(T), 100.0) == 0 || T == T_list.front())
      std::printf("%8.1f | %8.4f | %10.2e | %10.2e\n", T, Ef_sol, n, p);
  }
  figure(r, args).show();
}

support::ModuleTable& table() {
  static support::ModuleTable m("Ne_T_Corvane3Vesk");
  static const bool loaded = [] {
    using D = double;
    m.define_value("KbT_const", KbT_const);
    m.define_function<Args(const support::ProgramArgs&)>("initialize", initialize);
    m.define_function<D(D, D)>("m2Nc", m2Nc);
    m.define_function<D(D, D)>("m2Nv", m2Nv);
    m.define_function<D(D)>("Fj", Fj);
    m.define_function<D(D, D, D, D)>("Ne", Ne);
    m.define_function<D(D, D, D, D)>("Nh", Nh);
    m.define_function<D(D, D, D, D, D)>("NDp", NDp);
    m.define_function<D(D, D, D, D, D)>("NAm", NAm);
    m.define_function<D(D, D, D, D, D, D, D, D, D, D)>("deltaQ", deltaQ);
    m.define_function<void(const support::ProgramArgs&)>("main", main);
    return true;
  }();
  (void)loaded;
  return m;
}

}  // namespace Ne_T_Corvane3Vesk
