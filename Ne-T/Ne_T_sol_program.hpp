#pragma once
// The sweep program of Ne_T_sol: its command line and checks, the figure, and the module's entry,
// which prints the table and writes the CSV file.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Ne-T/Ne_T_sol.hpp"
#include "support/cli/argparse.hpp"
#include "support/cli/program.hpp"
#include "support/plot/figure.hpp"

namespace Ne_T_sol {

// The program's parsed options: the record's nine fields, the sweep, the density range of the
// figure and the output files.
struct Options {
  double Eg, me, mh, ND, NA, Ed, Ea, gD, gA;
  double Tmin, Tmax;  // K
  std::int64_t nT;    // number of temperatures
  double Nmin, Nmax;  // cm^-3
  std::string csv;
  std::optional<std::string> save;  // figure file; none: not saved
  bool no_show = false;
};

// The command line: the record's nine fields, the sweep, the figure's range and the files.
support::ArgumentParser make_parser(const std::string& prog);
// The checks of the parsed values, in order; the first that fails is the parser's error exit.
void check_options(const support::ArgumentParser& parser, const support::ParsedArgs& args);
// Parses and checks the words after the program name and builds the record from them.
std::pair<Options, Model> initialize(const support::ProgramArgs& program);

// One row of the sweep: T [K], Ef [eV], n, p, ND+, NA- [cm^-3], relative charge residual.
using Row = std::array<double, 7>;

// The densities on a logarithmic axis and the Fermi level with the band edges on a twin axis.
support::plot::Figure figure(const std::vector<Row>& rows, const Options& a, const Model& s);

// Sweeps the temperature, prints the table with the relative charge residual, writes it as CSV
// and draws the figure (saved with --save, shown unless --no-show).
void main(const support::ProgramArgs& program);

}  // namespace Ne_T_sol
