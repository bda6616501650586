#pragma once
// The sweep program of Ne_T_pelmora: its command line, the figure and the module's entry.
#include <string>
#include <vector>

#include "Ne-T/Ne_T_pelmora.hpp"
#include "support/cli/argparse.hpp"
#include "support/cli/program.hpp"
#include "support/plot/figure.hpp"

namespace Ne_T_pelmora {

// The command line: twelve options without a description, help texts on the first seven.
support::ArgumentParser make_parser(const std::string& prog);
// The options of the words after the program name (the parser's exit on help or a bad value).
Args initialize(const support::ProgramArgs& program);

// One entry per sweep temperature, in sweep order.
struct Results {
  std::vector<double> Ts, Ef_list, n_list, p_list, nd_list, na_list;
};

// Densities on a logarithmic axis (limits Nmin, Nmax) and the Fermi level on a twin axis.
support::plot::Figure figure(const Results& results, const Args& args);

// Solves neutrality at NT temperatures from Tmin to Tmax, one row each, then shows the figure.
void main(const support::ProgramArgs& program);

}  // namespace Ne_T_pelmora
