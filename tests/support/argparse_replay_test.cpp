// Every recorded command line of the suite's programs, replayed through parsers declared here
// as the programs declare theirs (options, defaults, help texts and the programs' own checks).
#include <pty.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/argparse.hpp"
#include "support/program.hpp"
#include "tests/common/argparse_replay.hpp"

namespace {

using support::ArgumentParser;
using support::ArgValue;
using support::Conversion;
using support::Nargs;
using support::ParsedArgs;
using support::ProgramArgs;

// The conversion has two stages: parse_int reads the text, then the range is checked. "0" is a
// valid integer and is turned away by the second stage, with a message asking for 1 or more.
const Conversion positive_int("positive_int", [](std::string_view text) {
  const std::int64_t value = support::parse_int(text);
  if (value < 1) throw support::ArgumentTypeError("1以上を指定してください");
  return ArgValue(value);
});

// Like the three functions after it, builds its parser afresh on each call, so no state passes
// between cases, and returns the parsed values as dumped text. A parse error leaves as a
// ParserExit exception instead.
std::string ostrel(const ProgramArgs& program) {
  ArgumentParser parser(program.prog, "添付6実装のF_{1/2}(eta)を比較する。元のプログラムは変更しない。");
  parser.add_argument("-n", "--count").type(positive_int).default_value(1000).help("各実装・各試行の総計算回数 (default: 1000)");
  parser.add_argument("--repeat").type(positive_int).default_value(3).help("試行数。代表値は中央値 (default: 3)");
  parser.add_argument("--eta")
      .nargs(Nargs::one_or_more)
      .type(Conversion::real())
      .default_value(ArgValue::list({-10, -3, -1, -0.1, 0, 1, 5, 19.9, 20, 50, 100}))
      .help("順番に循環させるetaのリスト");
  parser.add_argument("--output").type(Conversion::path()).default_value("Ostrel");
  return argparse_replay::dump(parser.parse_args(program.args));
}

std::string tamsin(const ProgramArgs& program) {
  ArgumentParser parser(program.prog,
                        "Benchmark midpoint-Riemann integration of sqrt(1-x^2) on [0, 1].\n\n"
                        "The exact integral is pi, so each method reports pi = I and its error.\n"
                        "Optional methods (NumPy, Numba and CuPy) are skipped when unavailable.\n");
  parser.add_argument("--nmax").type(Conversion::integer()).default_value(1000000).help("number of midpoint samples (default: 1000000)");
  parser.add_argument("--repeat").type(Conversion::integer()).default_value(3).help("timed repetitions per method (default: 3)");
  parser.add_argument("--methods")
      .nargs(Nargs::one_or_more)
      .choices({"all", "for", "generator", "listcomp", "numpy"})
      .default_value(ArgValue::list({"all"}))
      .help("methods to run (default: all)");
  const ParsedArgs args = parser.parse_args(program.args);
  // The range check follows parsing because it treats two options together: "--nmax 0" passes the
  // integer conversion and fails here. error() does not return, so bad values are not dumped.
  if (args["nmax"].as_int() < 1 || args["repeat"].as_int() < 1) parser.error("--nmax and --repeat must be positive");
  return argparse_replay::dump(args);
}

std::string ne_t_sol(const ProgramArgs& program) {
  // Description::raw keeps the line breaks of this text, as argparse's raw description formatter
  // does; the default would refill it as one paragraph.
  ArgumentParser parser(program.prog,
                        "Parabolic-band semiconductor carrier statistics (energies eV, densities cm^-3).\n"
                        "Install: python -m pip install numpy scipy matplotlib\n"
                        "Example: python carrier_statistics --ND 1e18 --NA 1e16 --save carriers.png\n"
                        "Ev=0, Ec=Eg; ED=Ec-Ed, EA=Ev+Ea. Effective masses are in units of m0.\n"
                        "Fj is the normalized complete Fermi-Dirac integral, not a Boltzmann approximation.\n"
                        "Fixed Eg/masses, independent impurities, and 3D parabolic bands are assumed.\n",
                        ArgumentParser::Description::raw);
  // Table order is declaration order, which the usage and help texts follow, so reordering the
  // rows would change the recorded output.
  const std::pair<const char*, double> fields[] = {{"Eg", 1.12}, {"me", 1.08}, {"mh", 0.56},
                                                   {"ND", 1e16}, {"NA", 0.0},  {"Ed", 0.045},
                                                   {"Ea", 0.045}, {"gD", 2.0}, {"gA", 4.0}};
  for (const auto& [name, value] : fields)
    parser.add_argument(std::string("--") + name).type(Conversion::real()).default_value(value);
  parser.add_argument("--Tmin").type(Conversion::real()).default_value(50);
  parser.add_argument("--Tmax").type(Conversion::real()).default_value(600);
  parser.add_argument("--nT").type(Conversion::integer()).default_value(112);
  parser.add_argument("--Nmin").type(Conversion::real()).default_value(1e10);
  parser.add_argument("--Nmax").type(Conversion::real()).default_value(1e22);
  parser.add_argument("--csv").default_value("carrier_statistics.csv");
  parser.add_argument("--save").help("Plot filename, e.g. carriers.png");
  parser.add_argument("--no-show").store_true();
  const ParsedArgs args = parser.parse_args(program.args);
  // NA is not listed because its default of 0.0 would fail this check. The order matters too:
  // error() leaves at the first bad name, so with both Eg and Tmax wrong the message names Eg.
  for (const char* name : {"Eg", "me", "mh", "gD", "gA", "Tmin", "Tmax", "Nmin", "Nmax"}) {
    const double v = args[name].as_double();
    // isfinite is needed beside the comparison: NaN <= 0 is false, and infinity is greater than 0,
    // so both would otherwise pass.
    if (!std::isfinite(v) || v <= 0) parser.error(std::string(name) + " must be finite and positive");
  }
  return argparse_replay::dump(args);
}

std::string ne_t_pelmora(const ProgramArgs& program) {
  ArgumentParser parser(program.prog);
  // ArgValue as the middle element lets one table hold real defaults and whole-number ones such as
  // 50.
  const std::tuple<const char*, ArgValue, const char*> options[] = {
      {"--Eg", 1.12, "Band gap [eV]"},       {"--me", 1.08, "Electron effective mass / m0"},
      {"--mh", 0.56, "Hole effective mass / m0"}, {"--ND", 1e16, "Donor density [cm^-3]"},
      {"--NA", 0.0, "Acceptor density [cm^-3]"}, {"--ED", 0.045, "Ec-ED [eV]"},
      {"--EA", 0.045, "EA-Ev [eV]"},         {"--Tmin", 50, ""},
      {"--Tmax", 600, ""},                   {"--NT", 100, ""},
      {"--Nmin", 1e10, ""},                  {"--Nmax", 1e22, ""}};
  // The name is wrapped in a string_view because == on two char pointers would compare addresses,
  // not characters. NT is the one option that takes integers.
  for (const auto& [name, value, help] : options)
    parser.add_argument(name)
        .type(std::string_view(name) == "--NT" ? Conversion::integer() : Conversion::real())
        .default_value(value)
        .help(help);
  return argparse_replay::dump(parser.parse_args(program.args));
}

// Runs each case in dir through the parser its name selects. An ASSERT failure returns from this
// function, so the cases after it are not run.
void replay_folder(const std::filesystem::path& dir) {
  const std::map<std::string, std::function<std::string(const ProgramArgs&)>> programs = {
      {"Ostrel", ostrel}, {"Tamsin", tamsin}, {"Ne_T_sol", ne_t_sol}, {"Ne_T_pelmora", ne_t_pelmora}};
  const std::vector<std::string> names = argparse_replay::case_names({}, dir);
  // Without this, an empty folder would run no case and still pass.
  ASSERT_FALSE(names.empty()) << dir;
  for (const std::string& name : names) {
    // The program is the part before the first double underscore: "Ostrel__error_COLUMNS40"
    // selects "Ostrel". The single underscores in "Ne_T_sol" do not split it, and a name without
    // "__" is looked up whole.
    const auto program = programs.find(name.substr(0, name.find("__")));
    // Stops before program->second would dereference the end iterator.
    ASSERT_NE(program, programs.end()) << "no parser declared for " << name;
    argparse_replay::expect_case(name, program->second, dir);
  }
}

// The programs' own command lines.
TEST(ArgparseReplay, EveryRecordedCaseIsReproducedExactly) { replay_folder(argparse_replay::fixture_dir()); }

// Further records of the reference parser (argparse_more/record.py): text rules of int() and
// float(), joined and abbreviated forms, "--", flags given a value, the order of errors, paths,
// and help at narrow widths where long words and Japanese text are cut by code points.
TEST(ArgparseReplay, FurtherRecordedCasesAreReproducedExactly) {
  replay_folder(std::filesystem::path(SUITE_TEST_DATA) / "argparse_more");
}

// Without COLUMNS the width is the terminal's: a 40-column terminal gives the texts recorded
// with COLUMNS=40.
TEST(ArgparseReplay, TerminalWidthIsUsedWhenColumnsIsUnset) {
  // Only the recorded arguments and error text are used here; the width has to come from the
  // terminal opened below.
  const argparse_replay::Case c =
      argparse_replay::load_case("Ostrel__error_COLUMNS40", std::filesystem::path(SUITE_TEST_DATA) / "argparse_more");
  winsize size{};
  size.ws_col = 40;
  size.ws_row = 24;
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  // Text still buffered for the real standard output must go out first, or it would end up in the
  // pseudo-terminal.
  std::fflush(stdout);
  // Keeps the original standard output open under another descriptor, since dup2 closes what
  // descriptor 1 referred to.
  const int saved = dup(STDOUT_FILENO);
  dup2(slave, STDOUT_FILENO);
  std::string err;
  {
    // COLUMNS takes precedence over the terminal size, so it must be unset while the parser runs.
    // The block limits how long that lasts.
    ScopedEnv no_columns("COLUMNS", std::nullopt);
    const support::ProgramArgs program{c.argv.front(), {c.argv.begin() + 1, c.argv.end()}};
    try {
      ostrel(program);
    } catch (const support::ParserExit& exit) {
      // If ostrel returned normally, err would stay empty and the comparison below would show it.
      err = exit.err();
    }
  }
  // Standard output is restored before the comparison, so a failure is reported to the real output
  // and not to the closed terminal.
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(slave);
  close(master);
  EXPECT_EQ(err, c.err);
}

}  // namespace
