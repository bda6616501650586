/*
 * Turns a command line into a benchmark run. The arguments are parsed and checked, the method
 * words are resolved against a table of functions, and the header is printed before the first
 * method starts, so it is already out if a run fails. Each selected method is then timed and gets
 * its own line. The table's order is the order in which "all" runs.
 */
#include "tuning/Tamsin.hpp"

#include <algorithm>
#include <chrono>

#include "support/runtime/errors.hpp"
#include "tuning/report.hpp"

namespace Tamsin {

support::ArgumentParser make_parser(std::string prog) {
  support::ArgumentParser parser(std::move(prog), std::string(description));
  parser.add_argument("--nmax")
      .type(support::Conversion::integer())
      .default_value(1000000)
      .help("number of midpoint samples (default: 1000000)");
  parser.add_argument("--repeat")
      .type(support::Conversion::integer())
      .default_value(3)
      .help("timed repetitions per method (default: 3)");
  // These choices must match the keys of build_methods, plus "all": a key missing here cannot be
  // typed, and a word missing there ends in the ValueError in main.
  parser.add_argument("--methods")
      .nargs(support::Nargs::one_or_more)
      .choices({"all", "for", "generator", "listcomp", "numpy"})
      .default_value(support::ArgValue::list({"all"}))
      .help("methods to run (default: all)");
  return parser;
}

MethodTable build_methods() {
  return {
      {"for", &pi_for},
      {"generator", &pi_sum_generator},
      {"listcomp", &pi_sum_listcomp},
      {"numpy", make_numpy()},
  };
}

std::vector<std::string> select_methods(const std::vector<std::string>& words,
                                        const MethodTable& methods) {
  if (std::ranges::find(words, "all") == words.end()) return words;
  std::vector<std::string> keys;
  for (const auto& entry : methods) keys.push_back(entry.first);
  return keys;
}

void benchmark(std::string_view name, Method func, std::int64_t nmax, std::int64_t repeat) {
  using clock = std::chrono::steady_clock;
  std::vector<double> times;
  double value = 0.0;
  for (std::int64_t i = 0; i < repeat; ++i) {
    const clock::time_point t0 = clock::now();
    value = func(nmax);
    const clock::time_point t1 = clock::now();
    // The time is stored after the second clock reading, so the vector's growth is not measured.
    times.push_back(std::chrono::duration<double>(t1 - t0).count());
  }
  support::print_line(pi_report_line(name, value, times));
}

support::ParsedArgs parse_command_line(const support::ProgramArgs& program) {
  const support::ArgumentParser parser = make_parser(program.prog);
  support::ParsedArgs args = parser.parse_args(program.args);
  // Later code relies on both bounds: nmax = 0 would give pi_for (4 * inf) * 0, a NaN, and repeat
  // = 0 would leave pi_report_line without times.
  if (args["nmax"].as_int() < 1 || args["repeat"].as_int() < 1) {
    parser.error("--nmax and --repeat must be positive");
  }
  return args;
}

void main(const support::ProgramArgs& program) {
  const support::ParsedArgs args = parse_command_line(program);
  const std::int64_t nmax = args["nmax"].as_int();
  const std::int64_t repeat = args["repeat"].as_int();

  const MethodTable methods = build_methods();
  const std::vector<std::string> selected = select_methods(args["methods"].texts(), methods);

  support::print_line(pi_header_line(nmax, repeat));
  for (const std::string& key : selected) {
    // The parser admits only the table's keys and "all", so every selected word is a key.
    const auto entry = std::ranges::find(methods, key, &MethodTable::value_type::first);
    if (entry == methods.end()) throw support::ValueError("no method named '" + key + "'");
    // An empty entry is a known method that this build cannot run; the loop goes on after its
    // line.
    if (entry->second) {
      benchmark(key, *entry->second, nmax, repeat);
    } else {
      support::print_line(skipped_line(key));
    }
  }
}

}  // namespace Tamsin
