// The NT-temperature sweep program: one row per temperature, its failures, command line and
// figure.
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "Ne-T/Ne_T_pelmora_program.hpp"
#include "tests/common/argparse_replay.hpp"
#include "tests/common/gnuplot_script.hpp"
#include "tests/common/neutral_level.hpp"
#include "tests/common/run_executable.hpp"

namespace {

using namespace Ne_T_pelmora;
using run_executable::lines;

// Runs the built sweep executable as a child process and compares its exit status, stdout and
// stderr with fixed text, then calls make_parser and figure directly for what a console run does
// not show. The executable path and the table header are shared by the process tests: output is
// cut after the header and the rest is read row by row. The figure test reads the generated
// gnuplot script as text.
const std::string exe = std::string(SUITE_BINARY_DIR) + "/Ne-T/Ne_T_pelmora";
const std::string header = "    T(K)      Ef(eV)              n              p\n";

TEST(PelmoraProgram, DefaultSweepHasOneRowPerTemperature) {
  const run_executable::Result r = run_executable::run(exe, {});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "UserWarning: the figure cannot be shown: no display\n");
  ASSERT_EQ(r.out.substr(0, header.size()), header);
  const std::vector<std::string> rows = lines(r.out.substr(header.size()));
  ASSERT_EQ(rows.size(), 100u);
  // %8.1f%12.4f%15.3e%15.3e
  for (const std::string& row : rows) EXPECT_EQ(row.size(), 50u) << row;
  EXPECT_EQ(rows.front().substr(0, 35), "    50.0     -0.0226      1.000e+16");
  EXPECT_EQ(rows[1].substr(0, 8), "    55.6");
  EXPECT_EQ(rows[3].substr(0, 8), "    66.7");
  EXPECT_EQ(rows.back().substr(0, 35), "   600.0     -0.4640      1.009e+16");
}

// The row of a one-temperature sweep at 300 K, whole, against the textbook model solved here with
// GSL's F_1/2. The program's energies count from Ec (Ev = -Eg), and its donor level lies at
// Eg - ED = 1.075 eV above Ec: ED = -1.075 eV below Ec in the model's terms (all donors ionized).
TEST(PelmoraProgram, ARowIsTheNeutralLevelAndItsDensities) {
  const run_executable::Result r = run_executable::run(exe, {"--Tmin", "300", "--NT", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const neutral_level::Level level =
      neutral_level::at({1.12, 1.08, 0.56, 1e16, 0.0, 0.045 - 1.12, 0.045}, 300.0);
  char row[80];
  std::snprintf(row, sizeof row, "%8.1f%12.4f%15.3e%15.3e\n", 300.0, level.Ef - 1.12, level.n,
                level.p);
  EXPECT_EQ(r.out, header + row);
}

TEST(PelmoraProgram, SweepLengthAndDirection) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> temperatures;
  };
  // One sample is Tmin alone, and zero samples leave just the header with status 0. A Tmin above
  // Tmax sweeps downwards: (50 - 600) / 2 gives steps of -275 K.
  const std::vector<Case> cases = {
      {{"--NT", "1"}, {"50.0"}},
      {{"--NT", "0"}, {}},
      {{"--Tmin", "600", "--Tmax", "50", "--NT", "3"}, {"600.0", "325.0", "50.0"}},
  };
  for (const Case& c : cases) {
    const run_executable::Result r = run_executable::run(exe, c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.substr(0, header.size()), header);
    EXPECT_EQ(run_executable::first_fields(r.out.substr(header.size())), c.temperatures);
  }
}

TEST(PelmoraProgram, FailuresEndWithOneLineAfterWhatWasPrinted) {
  using run_executable::expect_ending;
  // deltaQ stays negative on every bracket up to [-Eg - 20, 20].
  expect_ending(exe, {"--NA", "1e24"}, 1, header, "RuntimeError: Root bracket not found");
  expect_ending(exe, {"--NT", "-1"}, 1, "",
                "ValueError: Number of samples, -1, must be non-negative.");
  // More temperatures than an array can hold: no C++ library text.
  expect_ending(exe, {"--NT=4611686018427387904"}, 1, "", "MemoryError");
  expect_ending(exe, {"--NT", "2.5"}, 2, "",
                "Ne_T_pelmora: error: argument --NT: invalid int value: '2.5'");
  expect_ending(exe, {"--Tmin", "0"}, 1, header,
                "ValueError: the temperature must be finite and positive, got T=0.0 K");
}

// A display but no gnuplot to draw in it: the figure is skipped with a warning.
TEST(PelmoraProgram, ShowingWithoutGnuplotWarnsAndGoesOn) {
  const run_executable::Result r =
      run_executable::run(exe, {"--NT", "2"}, {{"DISPLAY", ":99"}, {"PATH", "/nonexistent"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(lines(r.out).size(), 3u);
  EXPECT_EQ(r.err, "UserWarning: the figure cannot be shown: gnuplot is not installed\n");
}

// The recorded command lines, through the parser-building function and through the program.
TEST(PelmoraCommandLine, RecordedCasesReplay) {
  argparse_replay::expect_recorded_cases("Ne_T_pelmora", [](const support::ProgramArgs& program) {
    return argparse_replay::dump(make_parser(program.prog).parse_args(program.args));
  });
  for (const std::string& name : argparse_replay::case_names("Ne_T_pelmora"))
    argparse_replay::expect_exit_of_executable(name, exe);
}

TEST(PelmoraCommandLine, DefaultsKeepTheirTypes) {
  const support::ParsedArgs p = make_parser("Ne_T_pelmora").parse_args({});
  // The dump keeps integers and floats apart: Tmin is 50 but NA is 0.0. Large floats change form
  // too, with 1e10 written out in full and 1e16 in exponent form.
  EXPECT_EQ(argparse_replay::dump(p),
            "Eg = 1.12\nme = 1.08\nmh = 0.56\nND = 1e+16\nNA = 0.0\nED = 0.045\nEA = 0.045\n"
            "Tmin = 50\nTmax = 600\nNT = 100\nNmin = 10000000000.0\nNmax = 1e+22\n");
}

TEST(PelmoraFigure, FourDensitiesInTheLegendAndTheFermiLevelOnTheTwinAxis) {
  Results r{{50, 300, 600},   {-0.02, -0.2, -0.46}, {1e16, 1e16, 1e16},
            {1e-90, 1, 1e13}, {1e16, 1e16, 1e16},   {0, 0, 0}};
  const std::string s = figure(r, Args{}).script({"pngcairo", "out.png", 100});
  // The default colour cycle for the densities (the all-zero N_A- has no point on the log
  // axis), the Fermi level black and dashed.
  gnuplot_script::expect_series(s, {{"1f77b4", true, false},
                                    {"ff7f0e", true, false},
                                    {"2ca02c", true, false},
                                    {"d62728", true, false},
                                    {"000000", false, true}});
  EXPECT_EQ(gnuplot_script::legend_titles(s), (std::vector<std::string>{"n", "p", "ND+", "NA-"}));
  EXPECT_NE(s.find("set logscale y"), std::string::npos);
  EXPECT_NE(gnuplot_script::line_quoting(s, "Fermi level (eV)"), "");
  EXPECT_EQ(s.find("set title"), std::string::npos);
  EXPECT_NE(s.find("set terminal pngcairo size 800,600"), std::string::npos);

  // No temperature: empty curves, the legend still lists the densities.
  const std::string empty = figure(Results{}, Args{}).script({"pngcairo", "out.png", 100});
  EXPECT_EQ(gnuplot_script::legend_titles(empty),
            (std::vector<std::string>{"n", "p", "ND+", "NA-"}));
}

}  // namespace
