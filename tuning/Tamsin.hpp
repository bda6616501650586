#pragma once
// The midpoint-sum benchmark program: its command line, its method table, the timing of each
// selected method and the lines it prints.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/cli/argparse.hpp"
#include "support/cli/program.hpp"
#include "tuning/pi_methods.hpp"

namespace Tamsin {

// The help's description. Its last line names libraries that no method here uses; it is the
// program's own text all the same.
inline constexpr std::string_view description =
    "Benchmark midpoint-Riemann integration of sqrt(1-x^2) on [0, 1].\n"
    "\n"
    "The exact integral is pi, so each method reports pi = I and its error.\n"
    "Optional methods (NumPy, Numba and CuPy) are skipped when unavailable.\n";

// Keys in table order, then the table: an entry is empty when this build cannot run it.
using MethodTable = std::vector<std::pair<std::string, std::optional<Method>>>;

// --nmax, --repeat and --methods, with the program named `prog` in usage and errors.
support::ArgumentParser make_parser(std::string prog);

// The parsed command line, after the check that --nmax and --repeat are at least 1 (the
// parser's error exit otherwise, support::ParserExit with status 2).
support::ParsedArgs parse_command_line(const support::ProgramArgs& program);

// "for", "generator", "listcomp", "numpy" in this order; "numpy" is always a key.
MethodTable build_methods();

// Every key once in table order when "all" is among the words, else the words as given,
// repeats kept.
std::vector<std::string> select_methods(const std::vector<std::string>& words,
                                        const MethodTable& methods);

// Runs func(nmax) `repeat` times, timing each call alone on the steady clock, and prints the
// report line with the last value.
void benchmark(std::string_view name, Method func, std::int64_t nmax, std::int64_t repeat);

void main(const support::ProgramArgs& program);

}  // namespace Tamsin
