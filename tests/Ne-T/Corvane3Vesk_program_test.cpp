// The sweep program as a user runs it: its table, warnings, failures and figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <regex>
#include <string>
#include <vector>

#include "Ne-T/Ne_T_Corvane3Vesk_program.hpp"
#include "support/plot/mathtext.hpp"
#include "tests/common/gnuplot_script.hpp"
#include "tests/common/neutral_level.hpp"
#include "tests/common/run_executable.hpp"

namespace {

using namespace Ne_T_Corvane3Vesk;

// SUITE_BINARY_DIR has to be supplied by the build as a string, because the tests start the
// finished executable from that directory.
const std::string exe = std::string(SUITE_BINARY_DIR) + "/Ne-T/Ne_T_Corvane3Vesk";
// The tests compare this text byte for byte and use its length to cut the rows off the output, so
// a changed column title in the program has to be repeated here.
const std::string header =
    "   T [K] |  Ef [eV] |  n [cm^-3] |  p [cm^-3]\n"
    "--------------------------------------------------\n";

using run_executable::lines;

// The default sweep runs in 49 steps of 550/49 = 11.22 K from 50 to 600, so apart from its start
// it meets a whole hundred only at 600. From 100 to 590 the step is exactly 10 K and 100, 200,
// 300, 400 and 500 are met. With equal ends all 50 points are 300 K and every one is printed.
TEST(Corvane3VeskProgram, RowsAtWholeHundredsOfKelvinAndAtTheFirstTemperature) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> temperatures;
  };
  const std::vector<Case> cases = {
      {{}, {"50.0", "600.0"}},
      {{"--Tmin", "100", "--Tmax", "590"}, {"100.0", "200.0", "300.0", "400.0", "500.0"}},
      {{"--Tmin", "300", "--Tmax=300"}, std::vector<std::string>(50, "300.0")},
  };
  // %8.1f | %8.4f | %10.2e | %10.2e
  const std::regex row(
      R"( *-?\d+\.\d \| +-?\d+\.\d{4} \| +\d\.\d\de[+-]\d\d \| +\d\.\d\de[+-]\d\d)");
  for (const Case& c : cases) {
    const run_executable::Result r = run_executable::run(exe, c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    // This has to be an ASSERT: with output shorter than the header, the substr on the next line
    // would throw instead of reporting a failed comparison.
    ASSERT_EQ(r.out.substr(0, header.size()), header);
    const std::string rows = r.out.substr(header.size());
    for (const std::string& line : lines(rows)) {
      // The widths 8 + 8 + 10 + 10 and three separators of 3 characters make 45. The regex accepts
      // any amount of padding, so this check is what holds the columns in place.
      EXPECT_EQ(line.size(), 45u) << line;
      EXPECT_TRUE(std::regex_match(line, row)) << line;
    }
    EXPECT_EQ(run_executable::first_fields(rows), c.temperatures);
  }
}

// The dopant exponentials overflow at the low temperatures' bracket ends, and the [0, 500]
// integrand is reported once as probably divergent; each warning shows once. Without a display
// the figure is not shown, and that is said too.
TEST(Corvane3VeskProgram, DefaultRunWarnsOnlyWhereTheNumericsDo) {
  const run_executable::Result r = run_executable::run(exe, {});
  EXPECT_EQ(r.err,
            "RuntimeWarning: overflow encountered in exp\n"
            "RuntimeWarning: overflow encountered in exp\n"
            "IntegrationWarning: The integral is probably divergent, or slowly convergent.\n"
            "UserWarning: the figure cannot be shown: no display\n");
}

// A 300 K row, whole, against the textbook model solved here with GSL's F_1/2 (silicon's
// defaults, me 1.08, mh 0.55, ND 1e17, NA 1e15, 45 meV levels, gD 2, gA 4, but a gap of 0.3 eV:
// the quadrature's absolute tolerance of 1.49e-8 would blur a hole density of e^-37 in Si's gap).
TEST(Corvane3VeskProgram, ARowIsTheNeutralLevelAndItsDensities) {
  const run_executable::Result r =
      run_executable::run(exe, {"--Eg", "0.3", "--Tmin", "300", "--Tmax", "300"});
  ASSERT_EQ(r.status, 0) << r.err;
  const neutral_level::Level level =
      neutral_level::at({0.3, 1.08, 0.55, 1e17, 1e15, 0.045, 0.045}, 300.0);
  char row[80];
  std::snprintf(row, sizeof row, "%8.1f | %8.4f | %10.2e | %10.2e", 300.0, level.Ef, level.n,
                level.p);
  const std::vector<std::string> rows = lines(r.out);
  EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row << "\n" << r.out;
}

TEST(Corvane3VeskProgram, FailuresEndWithOneLineAfterWhatWasPrinted) {
  using run_executable::expect_ending;
  // A bad argument ends with status 2 before the header is printed, while a failure inside the
  // sweep ends with status 1 and leaves the header on stdout.
  expect_ending(exe, {"--Eg", "abc"}, 2, "",
                "Ne_T_Corvane3Vesk: error: argument --Eg: invalid float value: 'abc'");
  expect_ending(exe, {"--Tmax"}, 2, "",
                "Ne_T_Corvane3Vesk: error: argument --Tmax: expected one argument");
  // A density no Fermi level can balance: the widening stops instead of running forever.
  expect_ending(exe, {"--ND=-1e25"}, 1, header,
                "RuntimeError: Cannot bracket Ef: deltaQ keeps one sign on [-250.0, 251.12] eV at "
                "T=50.0 K");
}

// Zero and negative temperatures go into the sweep unchanged: 0 K has no free carriers, and a
// negative temperature's NaN densities end the run at the root finder.
TEST(Corvane3VeskProgram, TemperaturesAreNotValidated) {
  // Equal ends make every sweep point the first temperature, so 0 K gives 50 rows.
  const run_executable::Result zero = run_executable::run(exe, {"--Tmin", "0", "--Tmax", "0"});
  ASSERT_EQ(zero.status, 0) << zero.err;
  const std::vector<std::string> rows = lines(zero.out.substr(header.size()));
  // front() on an empty vector is undefined, so the row count is asserted before it is used.
  ASSERT_EQ(rows.size(), 50u);
  EXPECT_EQ(rows.front(), "     0.0 |   1.0750 |   0.00e+00 |   0.00e+00");
  // The sweep starts at -10 K and fails there, so the header is out but no row follows.
  run_executable::expect_ending(
      exe, {"--Tmin", "-10"}, 1, header,
      "ValueError: The function value at x=-5.0 is nan; solver cannot continue.");
}

// Help is a normal exit with its text on stdout and nothing on stderr. Searching for fragments
// leaves the wrapping and order of the options free.
TEST(Corvane3VeskProgram, HelpListsTheOptions) {
  const run_executable::Result r = run_executable::run(exe, {"-h"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Semiconductor Carrier Statistics Simulator"), std::string::npos);
  EXPECT_NE(r.out.find("--Eg EG"), std::string::npos);
  EXPECT_NE(r.out.find("Plot Max Density [cm^-3]"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

// The figure is built in this process from invented results and examined as gnuplot script text.
// The 1e-90 entry gives the logarithmic axis a tiny but still positive density.
TEST(Corvane3VeskFigure, SeriesLegendsAxesAndTitle) {
  const Results r{{50, 300, 600},   {1.0, 0.9, 0.8},    {1e15, 1e16, 1e17},
                  {1e-90, 1, 1e12}, {1e16, 1e17, 1e17}, {1e15, 1e15, 1e15}};
  Args a;
  a.Eg = 1.5;
  const std::string s = figure(r, a).script({"pngcairo", "out.png", 100});
  using support::plot::enhanced_text;

  // colour, solid, twin axis
  gnuplot_script::expect_series(s, {{"ff0000", true, false},
                                    {"0000ff", true, false},
                                    {"ff0000", false, false},
                                    {"0000ff", false, false},
                                    {"008000", true, true},
                                    {"000000", false, true},
                                    {"000000", false, true}});
  const std::vector<std::string> series = gnuplot_script::series(s);
  // The ionized dopants at alpha 0.6: gnuplot's leading byte is the transparency, 0.4 of 255.
  EXPECT_NE(series[2].find("'#66ff0000'"), std::string::npos) << series[2];
  // 0.4 * 255 = 102, which is 66 in hexadecimal, and the colour of the second dopant curve follows
  // it.
  EXPECT_NE(series[3].find("'#660000ff'"), std::string::npos) << series[3];
  EXPECT_NE(series[5].find("(1.5)"), std::string::npos) << series[5];  // E_c at Eg
  // The search stops after the zero, so it accepts the valence band edge written as 0 or as 0.0.
  EXPECT_NE(series[6].find("(0"), std::string::npos) << series[6];

  // The labels stand in plotting order. Both sides go through enhanced_text, so this checks which
  // label belongs to which curve and not the markup conversion itself.
  std::vector<std::string> legend;
  for (const char* label : {"n (electrons)", "p (holes)", "$N_D^+$ (ionized donors)",
                            "$N_A^-$ (ionized acceptors)", "$E_f$", "$E_c$", "$E_v$"})
    legend.push_back(enhanced_text(label));
  EXPECT_EQ(gnuplot_script::legend_titles(s), legend);

  EXPECT_NE(s.find("set logscale y"), std::string::npos);
  using gnuplot_script::line_quoting;
  EXPECT_NE(line_quoting(s, enhanced_text("Temperature (K)")), "");
  // The colour is looked for on the line that holds the label, which ties black to the density
  // axis and dark green to the Fermi level axis.
  EXPECT_NE(line_quoting(s, enhanced_text("Density (cm$^{-3}$)")).find("'#000000'"),
            std::string::npos);
  EXPECT_NE(line_quoting(s, enhanced_text("Fermi Level $E_f$ (eV)")).find("'#006400'"),
            std::string::npos);
  EXPECT_NE(line_quoting(s, "Carrier Statistics (Eg=1.5eV, ND=1.0e+17, NA=1.0e+15)"), "");
  EXPECT_NE(s.find("set terminal pngcairo size 600,600"), std::string::npos);
  // A whole-number band gap keeps its ".0".
  a.Eg = 1;
  // The figure is built again because the title is made from the arguments given to figure(), and
  // the earlier script still carries 1.5.
  EXPECT_NE(line_quoting(figure(r, a).script({"pngcairo", "out.png", 100}),
                         "Carrier Statistics (Eg=1.0eV, ND=1.0e+17, NA=1.0e+15)"),
            "");
}

}  // namespace
