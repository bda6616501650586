// The sweep program as a user runs it: its checks, table, CSV file and figure.
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ne-T/Ne_T_sol_program.hpp"
#include "support/numeric/linspace.hpp"
#include "support/plot/figure.hpp"
#include "tests/common/argparse_replay.hpp"
#include "tests/common/gnuplot_script.hpp"
#include "tests/common/neutral_level.hpp"
#include "tests/common/png_size.hpp"
#include "tests/common/run_executable.hpp"

namespace {

namespace fs = std::filesystem;

const std::string exe = std::string(SUITE_BINARY_DIR) + "/Ne-T/Ne_T_sol";
// The second line spells out the default model, so this text fits only runs that leave the
// material options alone. Runs that change just the temperatures can also use its length to skip
// to the rows.
const std::string header =
    "# Ev=0 eV, Ec=Eg; energy=eV, density=cm^-3; masses=m0\n"
    "# Model: Model(Eg=1.12, me=1.08, mh=0.56, ND=1e+16, NA=0.0, Ed=0.045, Ea=0.045, gD=2.0, "
    "gA=4.0)\n"
    "# T[K] Ef[eV] n p ND+ NA- relative_charge_residual\n";

// A fresh working folder per test, removed afterwards.
class SolProgram : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it must be a modifiable string.
    std::string name = (fs::temp_directory_path() / "sol_program_XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    // The program prints the CSV file's full path, which a test compares with dir. Resolving
    // symbolic links here keeps the two equal where the temporary folder is reached through a
    // link.
    dir = fs::canonical(name);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Passes no extra environment; tests that need one call run_executable::run themselves.
  run_executable::Result run(const std::vector<std::string>& args) {
    return run_executable::run(exe, args, {}, dir.string());
  }
  fs::path dir;
};

TEST_F(SolProgram, DefaultSweepPrintsItsTableWritesTheCsvAndNamesIt) {
  const run_executable::Result r = run({"--no-show"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.out.substr(0, header.size()), header);
  const std::vector<std::string> lines = run_executable::lines(r.out.substr(header.size()));
  // 112 temperatures and the closing CSV line.
  ASSERT_EQ(lines.size(), 113u);
  EXPECT_EQ(lines.back(), "# CSV: " + (dir / "carrier_statistics.csv").string());

  const std::vector<std::string> csv = run_executable::lines([&] {
    std::ifstream in(dir / "carrier_statistics.csv", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  // Also 113, but here the extra line is the heading at the front, so table line i belongs to
  // csv[i + 1].
  ASSERT_EQ(csv.size(), 113u);
  EXPECT_EQ(csv[0], "T_K,Ef_eV,n_cm-3,p_cm-3,NDplus_cm-3,NAminus_cm-3,relative_charge_residual");

  // %9.3f % .10f %.6e x4 % .3e; the CSV holds the same values as %.18e.
  const std::regex row(
      R"( *\d+\.\d{3} [ -]\d\.\d{10}( \d\.\d{6}e[+-]\d\d){4} [ -]\d\.\d{3}e[+-]\d\d)");
  // 18 decimals in exponent form are 19 significant digits, more than the 17 that identify a
  // double, so reading a field back gives the very value the program held. The exact comparisons
  // below depend on this.
  const std::regex csv_row(R"(-?\d\.\d{18}e[+-]\d\d(,-?\d\.\d{18}e[+-]\d\d){6})");
  const std::vector<double> Ts = support::linspace(50, 600, 112);
  for (std::size_t i = 0; i < Ts.size(); ++i) {
    ASSERT_TRUE(std::regex_match(lines[i], row)) << lines[i];
    ASSERT_TRUE(std::regex_match(csv[i + 1], csv_row)) << csv[i + 1];
    // The fields in column order: T, Ef, n, p, ND+, NA- and the residual. sscanf returns how many
    // it converted, so 7 means that none is missing.
    double v[7];
    ASSERT_EQ(std::sscanf(csv[i + 1].c_str(), "%lf,%lf,%lf,%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2],
                          &v[3], &v[4], &v[5], &v[6]),
              7);
    char again[200];
    // Printing the values from the CSV in the table's format must reproduce the table line
    // character for character, which shows that both outputs come from the same numbers.
    std::snprintf(again, sizeof again, "%9.3f % .10f %.6e %.6e %.6e %.6e % .3e", v[0], v[1], v[2],
                  v[3], v[4], v[5], v[6]);
    EXPECT_EQ(lines[i], again);
    // Exact equality holds because the expected grid comes from linspace with the same ends and
    // count as the default sweep.
    EXPECT_EQ(v[0], Ts[i]);
    EXPECT_EQ(v[5], 0.0);               // no acceptors by default
    EXPECT_LT(std::fabs(v[6]), 1e-12);  // the neutrality residual
  }
}

// A one-temperature run at 300 K: every field of its row against the textbook model solved here
// with GSL's F_1/2 (the defaults: me 1.08, mh 0.56, ND 1e16, no acceptors, 45 meV levels),
// within the program's quadrature tolerance of 2e-9 relative and the printed digits.
TEST_F(SolProgram, ARowIsTheNeutralLevelAndItsDensities) {
  const run_executable::Result r =
      run({"--nT", "1", "--Tmin", "300", "--Tmax", "300", "--no-show"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = run_executable::lines(r.out.substr(header.size()));
  // One row and the CSV line.
  ASSERT_EQ(lines.size(), 2u);
  double v[7];
  // The table separates its fields with spaces, and %lf skips leading blanks, including the one
  // printed in place of a plus sign.
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "%lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3],
                        &v[4], &v[5], &v[6]),
            7)
      << lines[0];
  const neutral_level::Level level =
      neutral_level::at({1.12, 1.08, 0.56, 1e16, 0.0, 0.045, 0.045}, 300.0);
  // Rounding to 7 digits shifts a value by at most 5e-7 of itself, the worst case being a mantissa
  // near 1, so 1e-6 leaves room for the quadrature error of 2e-9 as well.
  constexpr double printed = 1e-6;  // %.6e keeps 7 digits
  EXPECT_EQ(v[0], 300.0);
  // Ef is printed with 10 decimals, so rounding adds at most 5e-11 to the difference.
  EXPECT_NEAR(v[1], level.Ef, 1e-9);
  EXPECT_NEAR(v[2], level.n, printed * level.n);
  EXPECT_NEAR(v[3], level.p, printed * level.p);
  EXPECT_NEAR(v[4], level.ND_plus, printed * level.ND_plus);
  // Exact, because with NA = 0 the ionized density is a true zero and not merely a small number.
  EXPECT_EQ(v[5], 0.0);
  EXPECT_LT(std::fabs(v[6]), 1e-12);  // (p - n + ND+ - NA-) / (ND + NA) at the solved level
}

TEST_F(SolProgram, TemperatureCountAndEqualEnds) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> temperatures;
  };
  // A single temperature is Tmin, whatever Tmax is. Equal ends still give nT rows, all alike.
  // Otherwise both ends are included: from 100 to 200 with 3 points the step is 100 / (3 - 1) =
  // 50.
  const std::vector<Case> cases = {
      {{"--nT", "1", "--Tmin", "300", "--Tmax", "400"}, {"300.000"}},
      {{"--nT", "3", "--Tmin", "250.5", "--Tmax=250.5"}, {"250.500", "250.500", "250.500"}},
      {{"--nT", "3", "--Tmin", "100", "--Tmax", "200"}, {"100.000", "150.000", "200.000"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--no-show");
    const run_executable::Result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = run_executable::lines(r.out.substr(header.size()));
    lines.pop_back();  // the CSV line
    std::vector<std::string> temperatures;
    for (const std::string& line : lines) {
      const std::size_t start = line.find_first_not_of(' ');
      // The search for the closing space begins at the first digit, since the field is padded on
      // the left: "  300.000 ..." starts at 2, the next space is at 9, and 7 characters are taken.
      temperatures.push_back(line.substr(start, line.find(' ', start) - start));
    }
    EXPECT_EQ(temperatures, c.temperatures);
  }
}

TEST_F(SolProgram, ChecksRunInOrderAndReportTheFirstFailure) {
  // The third case breaks two rules and must report Eg, which pins the order of the checks. An Ed
  // of 1.2 exceeds the default gap of 1.12, and a Tmax of 40 lies below the default Tmin of 50.
  // The three range conditions share one message, so it does not tell which of them failed. The
  // last two cases are refused during parsing, before these checks, but end in the same form.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--Eg", "0"}, "Eg must be finite and positive"},
      {{"--Eg", "nan"}, "Eg must be finite and positive"},
      {{"--Eg", "0", "--ND", "-1"}, "Eg must be finite and positive"},
      {{"--gA", "inf"}, "gA must be finite and positive"},
      {{"--Tmin", "0"}, "Tmin must be finite and positive"},
      {{"--ND", "-1"}, "ND must be finite and nonnegative"},
      {{"--Ea", "-0.01"}, "Ea must be finite and nonnegative"},
      {{"--Ed", "1.2"}, "Impurity binding energies must lie within the gap"},
      {{"--nT", "0"}, "Require Tmax >= Tmin, nT >= 1, Nmax > Nmin"},
      {{"--Tmax", "40"}, "Require Tmax >= Tmin, nT >= 1, Nmax > Nmin"},
      {{"--Nmax", "1e10"}, "Require Tmax >= Tmin, nT >= 1, Nmax > Nmin"},
      {{"--nT", "2.5"}, "argument --nT: invalid int value: '2.5'"},
      {{"--Eg", "abc"}, "argument --Eg: invalid float value: 'abc'"},
  };
  for (const auto& [args, message] : cases) {
    const run_executable::Result r = run(args);
    EXPECT_EQ(r.status, 2) << message;
    // Options are checked before the header is printed, so a refused command line leaves standard
    // output empty.
    EXPECT_EQ(r.out, "") << message;
    const std::vector<std::string> err = run_executable::lines(r.err);
    // Fatal because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(err.empty());
    // The usage text can wrap over several lines, so only its first 16 characters are compared,
    // and the message is looked for on the last line.
    EXPECT_EQ(err.front().substr(0, 16), "usage: Ne_T_sol ");
    EXPECT_EQ(err.back(), "Ne_T_sol: error: " + message);
  }
  // A binding energy equal to the gap and no acceptors at all are accepted.
  EXPECT_EQ(run({"--Ed", "1.12", "--NA", "0", "--nT", "1", "--no-show"}).status, 0);
  // The accepted run above had no --save, so it must not have left a picture behind.
  EXPECT_FALSE(fs::exists(dir / "carrier_statistics.png"));
}

TEST_F(SolProgram, FigureIsSavedOnlyWithANonEmptySaveAt180Dpi) {
  ASSERT_EQ(run({"--nT", "5", "--save", "fig.png", "--no-show"}).status, 0);
  // 9 by 5.5 inches at 180 dpi.
  EXPECT_EQ(png_size::of(dir / "fig.png"), std::make_pair(1620u, 990u));
  // An empty name counts as no name: the run succeeds and writes no picture.
  ASSERT_EQ(run({"--nT", "5", "--save", "", "--no-show"}).status, 0);
  ASSERT_EQ(run({"--nT", "5", "--no"}).status, 0);  // a prefix of --no-show
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().filename());
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared. The three runs wrote the same default CSV name, hence one CSV file.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<fs::path>{"carrier_statistics.csv", "fig.png"}));
}

TEST_F(SolProgram, UnwritableFilesEndWithOneLineAfterTheTable) {
  // csv_line marks the run that succeeds: it decides both the expected exit status and whether the
  // closing CSV line is printed.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    bool csv_line;
    std::string err;
  };
  // A failed --save suppresses the closing CSV line just as a failed --csv does, so that line
  // means that the whole run went through. The last two cases both lack gnuplot: it is fatal when
  // a file was asked for, but not when the figure would merely be shown.
  const std::vector<Case> cases = {
      {{"--csv", "nodir/x.csv"},
       {},
       false,
       "FileNotFoundError: [Errno 2] No such file or directory: 'nodir/x.csv'\n"},
      {{"--save", "nodir/x.png"},
       {},
       false,
       "FileNotFoundError: [Errno 2] No such file or directory: 'nodir/x.png'\n"},
      {{"--save", "x.png"},
       {{"PATH", "/nonexistent"}},
       false,
       "OSError: gnuplot is needed to draw figures but could not be started: No such file or "
       "directory (install gnuplot-nox or gnuplot-qt)\n"},
      // Showing needs nothing: without gnuplot or a display it is skipped with a warning.
      {{},
       {{"PATH", "/nonexistent"}},
       true,
       "UserWarning: the figure cannot be shown: no display\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--nT", "2"});
    // Bypasses the fixture's run, which has no parameter for the environment.
    const run_executable::Result r = run_executable::run(exe, args, c.env, dir.string());
    EXPECT_EQ(r.status, c.csv_line ? 0 : 1) << r.err;
    const std::vector<std::string> out = run_executable::lines(r.out);
    // Here the header is counted too: 3 header lines and 2 rows make 5, and the CSV line makes 6.
    ASSERT_EQ(out.size(), c.csv_line ? 6u : 5u) << r.out;
    // Header lines also start with "# ", so the longer prefix is compared. After a failure the
    // last line is the second row, and both sides are false.
    EXPECT_EQ(out.back().substr(0, 7) == "# CSV: ", c.csv_line);
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err);
    }
    if (!c.csv_line) {
      EXPECT_EQ(run_executable::lines(r.err).size(), 1u) << r.err;
    }
  }
}

TEST(SolFigure, DensitiesOnALogAxisAndTheFermiLevelOnTheTwin) {
  // The fields are given by position: nine model values, the temperature range and count, the
  // density limits 1e10 and 1e22, the CSV name, no file to save to, and showing switched off.
  Ne_T_sol::Options a{1.12, 1.08, 0.56, 1e16, 0.0,  0.045,   0.045,        2.0, 4.0,
                      50,   600,  2,    1e10, 1e22, "c.csv", std::nullopt, true};
  // The columns follow the CSV file's order. The zero hole density at 50 K and the zero acceptors
  // in both rows are chosen to test how a logarithmic axis treats them.
  const std::vector<Ne_T_sol::Row> rows = {{50, 1.08, 5e14, 0.0, 5e14, 0.0, 0.0},
                                           {600, 0.66, 1e16, 9e13, 1e16, 0.0, 0.0}};
  const std::string s =
      Ne_T_sol::figure(rows, a, Ne_T_sol::Model{}).script(support::plot::file_target("f.png", 180));
  EXPECT_NE(s.find("set terminal pngcairo size 1620,990 "), std::string::npos);
  EXPECT_NE(s.find("set logscale y 10"), std::string::npos);
  // The lower limit of 1e10 is written as a number just below it, so the search is for the leading
  // nines and not for the round value.
  EXPECT_NE(s.find("set yrange [9999999"), std::string::npos);
  EXPECT_NE(s.find("'Temperature (K)'"), std::string::npos);
  EXPECT_NE(s.find("'Density (cm^{−3})'"), std::string::npos);
  EXPECT_NE(s.find("'Energy relative to Ev (eV)'"), std::string::npos);
  EXPECT_NE(s.find("'Semiconductor carrier statistics (Fermi-Dirac)'"), std::string::npos);
  // NA- keeps its legend entry although its curve has no points, so there are seven titles here
  // but six plotted series below.
  EXPECT_EQ(gnuplot_script::legend_titles(s),
            (std::vector<std::string>{"n", "p", "ND+", "NA-", "Ef", "Ev", "Ec"}));
  EXPECT_NE(s.find("maxrows 4"), std::string::npos);  // two columns of seven entries
  // Four densities on the left axis (solid, solid, dashed, dashed in the colour cycle; the
  // acceptors, 0 throughout, draw nothing), then Ef in black, Ev dotted and Ec dash-dotted in
  // gray on the right.
  const std::vector<std::string> series = gnuplot_script::series(s);
  // The numbering jumps from $line2 to $line4 because the acceptors' block $line3 is written but
  // not plotted. Ev and Ec are constant expressions, 0 and the gap of 1.12. The axes x1y2 put the
  // energies on the right-hand scale.
  const std::vector<std::vector<std::string>> expected = {
      {"$line0 ", "axes x1y1", "'#001f77b4' dt solid"},
      {"$line1 ", "axes x1y1", "'#00ff7f0e' dt solid"},
      {"$line2 ", "axes x1y1", "'#002ca02c' dt (14.80,6.40)"},
      {"$line4 ", "axes x1y2", "lw 5.000 lc rgb '#00000000' dt solid"},
      {"(0) ", "axes x1y2", "'#00808080' dt (4.00,6.60)"},
      {"(1.12) ", "axes x1y2", "'#00808080' dt (25.60,6.40,4.00,6.40)"}};
  // Fatal because the loop below uses the length of series to index expected.
  ASSERT_EQ(series.size(), expected.size()) << s;
  for (std::size_t i = 0; i < series.size(); ++i)
    for (const std::string& piece : expected[i])
      EXPECT_NE(series[i].find(piece), std::string::npos) << series[i] << " lacks " << piece;
  // A zero has no logarithm, so both coordinates of such a point become NaN, and the block keeps
  // one line per temperature.
  EXPECT_NE(s.find("$line3 << EOD\nNaN NaN\nNaN NaN\nEOD"), std::string::npos);
  // p = 0 at 50 K is left out of the logarithmic axis.
  EXPECT_NE(s.find("$line1 << EOD\nNaN NaN\n600 9e+13"), std::string::npos);
}

// The recorded reference-parser outputs, through the parser and its checks, and through the
// program itself.
TEST(SolCommandLine, ReplaysTheRecordedCommandLines) {
  // First pass, inside the test process: parsing and check_options run in the program's order, and
  // the resulting options are dumped as text for comparison with the recording.
  argparse_replay::expect_recorded_cases("Ne_T_sol", [](const support::ProgramArgs& program) {
    const support::ArgumentParser parser = Ne_T_sol::make_parser(program.prog);
    const support::ParsedArgs args = parser.parse_args(program.args);
    Ne_T_sol::check_options(parser, args);
    return argparse_replay::dump(args);
  });
  // Second pass: the same recordings go to the real executable, which also covers its exit status
  // and what it writes to each stream.
  for (const std::string& name : argparse_replay::case_names("Ne_T_sol")) {
    const argparse_replay::Case c = argparse_replay::load_case(name);
    // This test does not use the fixture, so it makes its own folder for each recording; a command
    // line that parses runs the sweep, which writes a CSV file there.
    const fs::path dir = fs::temp_directory_path() / ("sol_replay_" + name);
    fs::create_directories(dir);
    // The recorded argv[0] is dropped because the executable is passed separately.
    const std::vector<std::string> args(c.argv.begin() + 1, c.argv.end());
    // An empty COLUMNS counts as unset.
    const std::vector<std::pair<std::string, std::string>> env = {
        {"COLUMNS", c.columns.value_or("")}};
    // COLUMNS sets the width at which usage and help text wrap, so it has to match the recording
    // for the text to compare equal.
    const run_executable::Result r = run_executable::run(exe, args, env, dir.string());
    // The result is already in memory, so the folder can go before the checks.
    fs::remove_all(dir);
    EXPECT_EQ(r.status, c.exit_status) << name;
    EXPECT_EQ(r.err, c.err) << name;
    // A successful parse runs the program, whose output is its table, not the listing.
    if (c.exit_status != 0 || c.out.rfind("usage:", 0) == 0) {
      // Reached for failures and for help output, which exits with 0 but begins with "usage:".
      EXPECT_EQ(r.out, c.out) << name;
    }
  }
}

}  // namespace
