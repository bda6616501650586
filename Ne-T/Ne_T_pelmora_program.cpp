/*
 * Sweeps temperature for a doped semiconductor: the parsed options give a temperature grid, and at
 * each grid point the Fermi level is solved first, the four charge densities are computed from it
 * and one row is printed. The values collect in the parallel vectors of Results, which are drawn
 * once the loop is done. A single option table declares the command line and also reads the parsed
 * words back into Args. The two entry points are registered by name during static initialization.
 */
#include "Ne-T/Ne_T_pelmora_program.hpp"

#include <cstdio>
#include <vector>

#include "support/cli/record_options.hpp"
#include "support/numeric/linspace.hpp"

namespace Ne_T_pelmora {

// The temperature defaults are whole numbers, kept so until they are used as reals.
const std::vector<support::RecordOption<Args>> options = {
    {"Eg", &Args::Eg, 1.12, "Band gap [eV]"},
    {"me", &Args::me, 1.08, "Electron effective mass / m0"},
    {"mh", &Args::mh, 0.56, "Hole effective mass / m0"},
    {"ND", &Args::ND, 1e16, "Donor density [cm^-3]"},
    {"NA", &Args::NA, 0.0, "Acceptor density [cm^-3]"},
    {"ED", &Args::ED, 0.045, "Ec-ED [eV]"},
    {"EA", &Args::EA, 0.045, "EA-Ev [eV]"},
    {"Tmin", &Args::Tmin, 50},
    {"Tmax", &Args::Tmax, 600},
    {"NT", &Args::NT, 100},
    {"Nmin", &Args::Nmin, 1e10},
    {"Nmax", &Args::Nmax, 1e22},
};

support::ArgumentParser make_parser(const std::string& prog) {
  support::ArgumentParser parser(prog);
  // The table is a namespace-scope object with dynamic initialization, so a call has to come after
  // this file's static initialization.
  support::add_record_options(parser, options);
  return parser;
}

Args initialize(const support::ProgramArgs& program) {
  return support::read_record(make_parser(program.prog).parse_args(program.args), options);
}

support::plot::Figure figure(const Results& r, const Args& args) {
  support::plot::Figure fig = support::plot::subplots({.figsize = {8, 6}});
  support::plot::Axes& ax1 = fig.panel(0);
  ax1.set_yscale("log");
  ax1.set_ylim(args.Nmin, args.Nmax);
  ax1.plot(r.Ts, r.n_list, {.label = "n"});
  ax1.plot(r.Ts, r.p_list, {.label = "p"});
  ax1.plot(r.Ts, r.nd_list, {.label = "ND+"});
  ax1.plot(r.Ts, r.na_list, {.label = "NA-"});
  ax1.set_xlabel("Temperature (K)");
  ax1.set_ylabel("Density (cm$^{-3}$)");
  // The twin shares the temperature axis but has its own vertical scale, so energies near 1 eV are
  // not forced onto the density limits.
  support::plot::Axes& ax2 = ax1.twinx();
  ax2.plot(r.Ts, r.Ef_list, "k--", {.label = "Ef"});
  ax2.set_ylabel("Fermi level (eV)");
  ax1.legend({.loc = "upper left"});
  fig.tight_layout();
  return fig;
}

void main(const support::ProgramArgs& program) {
  const Args args = initialize(program);
  Results r;
  // With the defaults, 100 points over 50 to 600 K lie 550/99, about 5.56 K, apart.
  r.Ts = support::linspace(args.Tmin, args.Tmax, args.NT);
  std::printf("%8s%12s%15s%15s\n", "T(K)", "Ef(eV)", "n", "p");
  for (const double T : r.Ts) {
    const double Ef = solveEf(T, args);
    const double n = Ne(Ef, args.Eg, T, args.me);
    const double p = Nh(Ef, args.Eg, T, args.mh);
    const double nd = NDp(Ef, args.Eg, T, args.ND, args.ED);
    const double na = NAm(Ef, T, args.NA, args.EA);
    std::printf("%8.1f%12.4f%15.3e%15.3e\n", T, Ef, n, p);
    // One push to each vector per pass keeps index i of every list at Ts[i]; figure pairs them by
    // position alone.
    r.Ef_list.push_back(Ef);
    r.n_list.push_back(n);
    r.p_list.push_back(p);
    r.nd_list.push_back(nd);
    r.na_list.push_back(na);
  }
  figure(r, args).show();
}

namespace {

// The program's entries join the module's table wherever the program is linked in: the
// models' library, which the comparison benchmark loads, carries no command line or figure.
const bool program_entries = [] {
  support::ModuleTable& m = table();
  m.define_function<Args(const support::ProgramArgs&)>("initialize", initialize);
  m.define_function<void(const support::ProgramArgs&)>("main", main);
  return true;
}();

}  // namespace

}  // namespace Ne_T_pelmora
