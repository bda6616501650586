#pragma once
// The sweep program of Ne_T_Corvane3Vesk: its command line, the figure and the module's entry.
#include <string>
#include <vector>

#include "Ne-T/Ne_T_Corvane3Vesk.hpp"
#include "support/cli/argparse.hpp"
#include "support/cli/program.hpp"
#include "support/plot/figure.hpp"

namespace Ne_T_Corvane3Vesk {

// The command line: eleven real options, each with its default.
support::ArgumentParser make_parser(const std::string& prog);
// The options of the words after the program name (the parser's exit on help or a bad value).
Args initialize(const support::ProgramArgs& program);

// One entry per sweep temperature, in sweep order.
struct Results {
  std::vector<double> T, Ef, n, p, NDp, NAm;
};

// Densities on a logarithmic axis with the Fermi level and the band edges on a twin axis.
support::plot::Figure figure(const Results& results, const Args& args);

// Solves neutrality at 50 temperatures from Tmin to Tmax, prints the rows at whole hundreds of
// kelvin and at the first temperature, then shows the figure.
void main(const support::ProgramArgs& program);

}  // namespace Ne_T_Corvane3Vesk
