// The 100-temperature sweep program: its row selection, failures and figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <string>
#include <vector>

#include "Ne-T/Ne_T_Corvane3_8Vesk_program.hpp"
#include "support/plot/mathtext.hpp"
#include "tests/common/gnuplot_script.hpp"
#include "tests/common/neutral_level.hpp"
#include "tests/common/run_executable.hpp"

namespace {

using namespace Ne_T_Corvane3_8Vesk;
using run_executable::lines;

const std::string exe = std::string(SUITE_BINARY_DIR) + "/Ne-T/Ne_T_Corvane3_8Vesk";
// Also the complete expected output of a run that fails at its first temperature, because the
// header is printed before anything is solved.
const std::string header =
    "       T [K] |  Ef [eV] |  n [cm^-3] |  p [cm^-3]\n"
    "--------------------------------------------------\n";

// Each display temperature is reported once, at the first sweep temperature within
// (Tmax - Tmin)/150 of it; a reversed or empty range prints no row.
TEST(Corvane3_8VeskProgram, RowsNearTheDisplayTemperatures) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> temperatures;
  };
  // The sweep has 100 points, so its step is (Tmax - Tmin)/99. From 700 to 1000 K the step is 3.03
  // K and the window 2 K: 748.5 and 751.5 both lie within 2 K of 750, and only the first may be
  // printed. From 250 to 450 K no point falls on 300 exactly, and 300.5 is the one inside the 1.33
  // K window. With Tmin equal to Tmax the window is zero wide, and even an exact hit prints
  // nothing.
  const std::vector<Case> cases = {
      {{}, {"50.0", "100.0", "200.0", "300.0", "400.0", "500.0", "600.0"}},
      {{"--Tmin", "250", "--Tmax", "450"}, {"300.5", "399.5"}},
      {{"--Tmin", "700", "--Tmax", "1000"},
       {"700.0", "748.5", "800.0", "848.5", "900.0", "948.5", "1000.0"}},
      {{"--Tmin", "300", "--Tmax", "300"}, {}},
      {{"--Tmin", "600", "--Tmax", "50"}, {}},
  };
  for (const Case& c : cases) {
    const run_executable::Result r = run_executable::run(exe, c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole of stderr is compared, so a numerical warning from the solve would fail the test
    // as well.
    EXPECT_EQ(r.err, "UserWarning: the figure cannot be shown: no display\n");
    // Fatal on purpose: the next line cuts the header off, and substr would throw on an output
    // shorter than that.
    ASSERT_EQ(r.out.substr(0, header.size()), header);
    // A row is 47 characters wide: columns of 10, 8, 10 and 10 plus three separators of 3.
    const std::string rows = r.out.substr(header.size());
    // %10.1f | %8.4f | %10.2e | %10.2e
    for (const std::string& line : lines(rows)) EXPECT_EQ(line.size(), 47u) << line;
    // Comparing the full list in order also catches a display temperature that is reported twice.
    EXPECT_EQ(run_executable::first_fields(rows), c.temperatures);
  }
}

// The 300 K row of the default run, whole, against the textbook model solved here with GSL's
// F_1/2: silicon's defaults (me 1.08, mh 0.55, ND 1e17, NA 1e15, 45 meV levels, gD 2, gA 4).
TEST(Corvane3_8VeskProgram, The300KelvinRowIsTheNeutralLevelAndItsDensities) {
  const run_executable::Result r = run_executable::run(exe, {});
  ASSERT_EQ(r.status, 0) << r.err;
  // The values are Eg, me, mh, ND, NA, ED and EA, in that order. They are written out rather than
  // taken from Args, so a changed default fails here.
  const neutral_level::Level level =
      neutral_level::at({1.12, 1.08, 0.55, 1e17, 1e15, 0.045, 0.045}, 300.0);
  char row[80];
  // Formatting the reference like the program's row sets the tolerance: the texts match when Ef
  // agrees to four decimals and the densities to three significant digits, after rounding.
  std::snprintf(row, sizeof row, "%10.1f | %8.4f | %10.2e | %10.2e", 300.0, level.Ef, level.n,
                level.p);
  const std::vector<std::string> rows = lines(r.out);
  EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row << "\n" << r.out;
}

TEST(Corvane3_8VeskProgram, FailuresEndWithOneLineAfterWhatWasPrinted) {
  using run_executable::expect_ending;
  // A bad argument ends with status 2 and no output, since parsing comes before the header; a
  // failure during the sweep ends with status 1 after it.
  expect_ending(exe, {"--NA", "x"}, 2, "",
                "Ne_T_Corvane3_8Vesk: error: argument --NA: invalid float value: 'x'");
  // The widening stops past 10 eV and the root finder refuses a bracket of one sign.
  expect_ending(exe, {"--ND=-1e25"}, 1, header,
                "ValueError: f(a) and f(b) must have different signs");
  // Tmin is the first temperature solved, so the header is out but no row is.
  expect_ending(exe, {"--Tmin=-10"}, 1, header,
                "ValueError: the temperature must be finite and positive, got T=-10.0 K");
  const run_executable::Result help = run_executable::run(exe, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Temperature dependence of semiconductor carrier statistics."),
            std::string::npos);
  EXPECT_NE(help.out.find("Acceptor ionization energy from Ev [eV] (Default: 0.045)"),
            std::string::npos);
}

TEST(Corvane3_8VeskFigure, SeriesOneMergedLegendAndTitle) {
  // Typed-in results of three temperatures: the figure is tested without running a sweep.
  const Results r{{50, 300, 600},   {1.0, 0.9, 0.8},    {1e15, 1e16, 1e17},
                  {1e-90, 1, 1e12}, {1e16, 1e17, 1e17}, {1e15, 1e15, 1e15}};
  Args a;
  // Differs from the default gap of 1.12 eV, so a band edge or title that ignored the arguments
  // would show.
  a.Eg = 1.5;
  // Only the script text is examined; no image has to be drawn.
  const std::string s = figure(r, a).script({"pngcairo", "out.png", 100});
  using support::plot::enhanced_text;

  // colour, solid, twin axis
  gnuplot_script::expect_series(s, {{"0000ff", true, false},
                                    {"ff0000", true, false},
                                    {"00ffff", false, false},
                                    {"ff00ff", false, false},
                                    {"000000", false, true},
                                    {"808080", false, true},
                                    {"808080", false, true}});
  const std::vector<std::string> series = gnuplot_script::series(s);
  // Series 5 is the first of the two grey lines, the band edge drawn at Eg.
  EXPECT_NE(series[5].find("(1.5)"), std::string::npos) << series[5];

  // One legend, the densities first, then the twin axis' lines.
  std::vector<std::string> legend;
  // Labels with markup go through enhanced_text, so the expected strings are in the form the
  // script holds. The order matches the series above.
  for (const char* label : {"Electron density $n$", "Hole density $p$", "Ionized donors $N_D^+$",
                            "Ionized acceptors $N_A^-$", "Fermi level $E_f$", "$E_c$", "$E_v$"})
    legend.push_back(enhanced_text(label));
  EXPECT_EQ(gnuplot_script::legend_titles(s), legend);

  using gnuplot_script::line_quoting;
  EXPECT_NE(s.find("set logscale y"), std::string::npos);
  EXPECT_NE(line_quoting(s, "Temperature [K]"), "");
  EXPECT_NE(line_quoting(s, enhanced_text("Density [$\\mathrm{cm^{-3}}$]")), "");
  EXPECT_NE(line_quoting(s, "Energy [eV]"), "");
  EXPECT_NE(line_quoting(s, enhanced_text("Carrier Statistics vs Temperature ($E_g=1.5$ eV, "
                                          "$N_D=1.0e+17$)")),
            "");
  EXPECT_NE(s.find("set terminal pngcairo size 800,600"), std::string::npos);
  // A whole-number gap keeps its decimal in the title: 1 is written as 1.0.
  a.Eg = 1;
  EXPECT_NE(line_quoting(figure(r, a).script({"pngcairo", "out.png", 100}),
                         enhanced_text("Carrier Statistics vs Temperature ($E_g=1.0$ eV, "
                                       "$N_D=1.0e+17$)")),
            "");
}

}  // namespace
