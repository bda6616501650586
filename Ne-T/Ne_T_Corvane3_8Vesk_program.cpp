/*
 * Runs a temperature sweep of the clamped-exponent model, prints a short table and plots the full
 * result. main turns the command line into Args and passes it to solve_carrier_statistics, which
 * builds a fresh Context for each temperature, solves for the Fermi level and evaluates the
 * densities from that same Context. display_temps decides which temperatures deserve a printed
 * row, while Results collects all of them for figure.
 */
#include "Ne-T/Ne_T_Corvane3_8Vesk_program.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/cli/record_options.hpp"
#include "support/numeric/linspace.hpp"
#include "support/text/cformat.hpp"
#include "support/text/repr.hpp"

namespace Ne_T_Corvane3_8Vesk {

std::vector<double> display_temps(const Args& args) {
  std::vector<double> temps;
  // Both ends count as inside: a sweep from 120 to 400 K keeps 200, 300 and 400.
  for (const double t : {50.0, 100.0, 200.0, 300.0, 400.0, 500.0, 600.0})
    if (args.Tmin <= t && t <= args.Tmax) temps.push_back(t);
  // Reached when no listed value fits, as for 310 to 390 K.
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
  // The same energy zero as in Context::at, so the edge lines and the Ef curve are comparable.
  const double Ev = 0.0, Ec = args.Eg;
  ax2.plot(r.T, r.Ef, {.color = "black", .linestyle = "-.", .label = "Fermi level $E_f$"});
  ax2.axhline(Ec, {.color = "gray", .linestyle = ":", .label = "$E_c$"});
  ax2.axhline(Ev, {.color = "gray", .linestyle = ":", .label = "$E_v$"});
  ax2.set_ylabel("Energy [eV]");

  // Each axis knows only its own curves, so the handles are gathered into one list, densities
  // first, then the level and the band edges.
  std::vector<support::plot::LegendHandle> handles = ax1.legend_handles();
  const std::vector<support::plot::LegendHandle> handles2 = ax2.legend_handles();
  handles.insert(handles.end(), handles2.begin(), handles2.end());
  ax1.legend(handles, {.loc = "center left", .bbox_to_anchor = std::pair{1.12, 0.5}});

  // The $ opened before E_g is closed at the start of the next literal; the signs must stay paired
  // across both pieces for the math text to work.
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
    // A temperature that is not positive throws here, so Tmin = 0 ends the run at the first
    // sample, with the heading printed but no figure.
    const double Ef_sol = solve_Ef(ctx);
    // Using the same ctx as the solver guarantees that the densities come from the Nc, Nv and
    // levels for which Ef_sol is the root.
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
      // Removing the entry lets the first sample within reach win, even if the next one is nearer.
      // The erase invalidates dt, which is not used afterwards.
      shown.erase(dt);
    }
  }
  figure(r, args).show();
}

// Registration and reading both go through this list, pairing each option name with its field. The
// defaults repeat those in Args and must be kept equal to them.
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
  // Parsing finishes before the sweep starts, so help or a bad value exits with no table begun.
  solve_carrier_statistics(
      support::read_record(make_parser(program.prog).parse_args(program.args), options));
}

namespace {

// The program's entries join the module's table wherever the program is linked in: the
// models' library, which the comparison benchmark loads, carries no command line or figure.
const bool program_entries = [] {
  support::ModuleTable& m = table();
  // Registered with Args as its parameter, so a caller holding a filled record can run the sweep
  // without a command line.
  m.define_function<void(const Args&)>("solve_carrier_statistics", solve_carrier_statistics);
  m.define_function<void(const support::ProgramArgs&)>("main", main);
  return true;
}();

}  // namespace

}  // namespace Ne_T_Corvane3_8Vesk
