#pragma once
// The sweep program of Ne_T_quillet5_5: its command line, the figure and the module's entry.
#include <string>
#include <vector>

#include "Ne-T/Ne_T_quillet5_5.hpp"
#include "support/cli/argparse.hpp"
#include "support/cli/program.hpp"
#include "support/plot/figure.hpp"

namespace Ne_T_quillet5_5 {

// The command line: the material, the sweep, the figure's density range and its file.
support::ArgumentParser make_parser(const std::string& prog);
// The options of the words after the program name (the parser's exit on help or a bad value).
CarrierOptions initialize(const support::ProgramArgs& program);

// The sweep: one entry per temperature of Ts, in its order.
struct Results {
  std::vector<double> Ts, Ef, n, p, Nd, Na;
};

// Densities above on a logarithmic axis, the Fermi level and the band edges below.
support::plot::Figure figure(const Results& res, const CarrierOptions& a);

// Sweeps 200 temperatures, prints a table every 50 K, saves and shows the figure.
void main(const support::ProgramArgs& program);

}  // namespace Ne_T_quillet5_5
