#pragma once
// The sweep program of Ne_T_Corvane3_8Vesk: its printed rows, the figure, the command line and
// the module's entry.
#include <string>
#include <vector>

#include "Ne-T/Ne_T_Corvane3_8Vesk.hpp"
#include "support/cli/argparse.hpp"
#include "support/cli/program.hpp"
#include "support/plot/figure.hpp"

namespace Ne_T_Corvane3_8Vesk {

// One entry per sweep temperature, in sweep order.
struct Results {
  std::vector<double> T, Ef, n, p, Nd_plus, Na_minus;
};

// The temperatures whose rows are printed: those of 50, 100, 200, ..., 600 K within
// [Tmin, Tmax], or else seven equally spaced from Tmin to Tmax.
std::vector<double> display_temps(const Args& args);

// Densities on a logarithmic axis, the Fermi level and band edges on a twin axis, one legend
// for both outside the axes on the right.
support::plot::Figure figure(const Results& results, const Args& args);

// Solves neutrality at 100 temperatures from Tmin to Tmax, prints the row of the first sweep
// temperature near each display temperature, then shows the figure.
void solve_carrier_statistics(const Args& args);

// The command line: eleven real options, each with its default.
support::ArgumentParser make_parser(const std::string& prog);
void main(const support::ProgramArgs& program);

}  // namespace Ne_T_Corvane3_8Vesk
