/*
 * Sweeps temperature from the command line's settings and reports how carrier densities and Fermi
 * level respond. main reads the options into Args, solves each temperature independently, and
 * appends the outcome to the parallel vectors of Results while printing selected rows. Only after
 * the whole sweep does figure draw those vectors. A static initializer also publishes the entry
 * points in the module's table.
 */
#include "Ne-T/Ne_T_Corvane3Vesk_program.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/cli/record_options.hpp"
#include "support/numeric/linspace.hpp"
#include "support/text/cformat.hpp"
#include "support/text/repr.hpp"

namespace Ne_T_Corvane3Vesk {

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
  // The same list registers the options here and fills Args in initialize, so a new option needs
  // one entry and one field. Defaults stand both in the list and in Args; change them together.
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
  // Both limits must be positive, since a logarithmic axis has no place for zero.
  ax1.set_ylim(args.Nmin, args.Nmax);
  ax1.grid(true, {.which = "both", .linestyle = "-", .alpha = 0.2});
  ax1.legend({.loc = "upper left"});

  support::plot::Axes& ax2 = ax1.twinx();
  ax2.set_ylabel("Fermi Level $E_f$ (eV)", {.color = "darkgreen"});
  ax2.plot(r.T, r.Ef, "g-", {.linewidth = 2.5, .label = "$E_f$"});
  ax2.axhline(args.Eg, {.color = "k", .linestyle = ":", .label = "$E_c$"});
  ax2.axhline(0, {.color = "k", .linestyle = ":", .label = "$E_v$"});
  // Shows 0.2 eV beyond each band edge, -0.2 to 1.32 for Eg = 1.12; a level further out is solved
  // and stored but falls outside the view.
  ax2.set_ylim(-0.2, args.Eg + 0.2);
  ax2.legend({.loc = "upper right"});

  fig.gca().set_title("Carrier Statistics (Eg=" + support::repr(args.Eg) +
                      support::cformat("eV, ND=%.1e, NA=%.1e)", args.ND, args.NA));
  fig.tight_layout();
  return fig;
}

void main(const support::ProgramArgs& program) {
  const Args args = initialize(program);
  // With the defaults the step is 550/49, about 11.2 K. The samples around 100 K are then 94.9 and
  // 106.1, and neither passes the whole-hundreds test below.
  const std::vector<double> T_list = support::linspace(args.Tmin, args.Tmax, 50);
  Results r;
  std::printf("%8s | %8s | %10s | %10s\n", "T [K]", "Ef [eV]", "n [cm^-3]", "p [cm^-3]");
  std::printf("%s\n", std::string(50, '-').c_str());
  for (const double T : T_list) {
    // solve_Ef keeps its own Nc and Nv, so they are computed again here. Formulas, masses and band
    // edges must match those it uses, or the stored densities would not balance at Ef_sol.
    const double Nc = m2Nc(T, args.me);
    const double Nv = m2Nv(T, args.mh);
    const double Ec = args.Eg, Ev = 0.0;
    // An exception from here leaves main before the figure is built; rows already printed remain.
    const double Ef_sol = solve_Ef(T, args);
    const double n = Ne(Ef_sol, Ec, T, Nc);
    const double p = Nh(Ef_sol, Ev, T, Nv);
    // Every vector gets one value per pass, which keeps equal indices on the same temperature.
    r.T.push_back(T);
    r.Ef.push_back(Ef_sol);
    r.n.push_back(n);
    r.p.push_back(p);
    // The ionization energy comes before the density; both are plain doubles, so the compiler
    // cannot catch a swap.
    r.NDp.push_back(NDp(Ef_sol, Ec, args.ED, args.ND, T));
    r.NAm.push_back(NAm(Ef_sol, Ev, args.EA, args.NA, T));
    // Whole hundreds by the integer part (truncated toward zero), and the first temperature.
    if (std::fmod(std::trunc(T), 100.0) == 0 || T == T_list.front())
      std::printf("%8.1f | %8.4f | %10.2e | %10.2e\n", T, Ef_sol, n, p);
  }
  figure(r, args).show();
}

namespace {

// The program's entries join the module's table wherever the program is linked in: the
// models' library, which the comparison benchmark loads, carries no command line or figure.
const bool program_entries = [] {
  // Calling table() first creates and fills it if needed, so this works whichever source file is
  // initialized first, and the model's entries precede these two.
  support::ModuleTable& m = table();
  m.define_function<Args(const support::ProgramArgs&)>("initialize", initialize);
  m.define_function<void(const support::ProgramArgs&)>("main", main);
  return true;
}();

}  // namespace

}  // namespace Ne_T_Corvane3Vesk
