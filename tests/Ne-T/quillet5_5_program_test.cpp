// The 200-temperature sweep program as a user runs it: its table, saved figure and failures.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ne-T/Ne_T_quillet5_5_program.hpp"
#include "support/plot/figure.hpp"
#include "tests/common/gnuplot_script.hpp"
#include "tests/common/neutral_level.hpp"
#include "tests/common/png_size.hpp"
#include "tests/common/run_executable.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Ne_T_quillet5_5;

// Has a directory part, so starting it does not depend on a PATH lookup; the case below that
// points PATH at a nonexistent folder relies on that.
const std::string exe = std::string(SUITE_BINARY_DIR) + "/Ne-T/Ne_T_quillet5_5";
// Both a text to compare and a length to cut off: the tests take the rows from what follows
// header.size() bytes, so a change here moves where they start reading.
const std::string header =
    "       T [K] |  Ef [eV] |  n [cm^-3] |  p [cm^-3]\n"
    "--------------------------------------------------\n";

class QuilletProgram : public testing::Test {
 protected:
  // mkdtemp overwrites the six X characters in place, so the name has to be a writable string and
  // is copied to dir only once it is final. A failure here is fatal, and GoogleTest then skips the
  // test body.
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "quillet_program_XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir = name;
  }
  void TearDown() override { fs::remove_all(dir); }
  // The program works inside dir, so relative names such as f.svg land there and disappear in
  // TearDown.
  run_executable::Result run(const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env = {}) {
    return run_executable::run(exe, args, env, dir.string());
  }
  fs::path dir;
};

// The T column of each table row, up to the first line that is not a row.
std::vector<std::string> row_temperatures(const std::string& table) {
  std::vector<std::string> out;
  std::istringstream in(table);
  // A row is 12 + 3 + 8 + 3 + 10 + 3 + 10 = 49 characters once getline has dropped the newline.
  // The blank line after the table has another length and ends the loop, as does the end of the
  // text.
  for (std::string line; std::getline(in, line) && line.size() == 49;) {
    // For "        50.0 | ..." the first digit is at 8 and " |" at 12, so 4 characters, "50.0",
    // are taken.
    const std::size_t start = line.find_first_not_of(' ');
    out.push_back(line.substr(start, line.find(" |") - start));
  }
  return out;
}

TEST_F(QuilletProgram, DefaultRunPrintsTwelveRowsThenSavesAndConfirms) {
  const run_executable::Result r = run({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "UserWarning: the figure cannot be shown: no display\n");
  // Fatal because the next substr would throw if the output were shorter than the header.
  ASSERT_EQ(r.out.substr(0, header.size()), header);
  const std::string table = r.out.substr(header.size());
  EXPECT_EQ(row_temperatures(table),
            (std::vector<std::string>{"50.0", "100.0", "150.0", "200.0", "250.0", "300.0", "350.0",
                                      "400.0", "450.0", "500.0", "550.0", "600.0"}));
  // The 300 K row, whole, against the textbook model solved here with GSL's F_1/2 (silicon's
  // defaults: me 1.08, mh 0.55, ND 1e17, NA 1e15, 45 meV levels, gD 2, gA 4).
  const neutral_level::Level level =
      neutral_level::at({1.12, 1.08, 0.55, 1e17, 1e15, 0.045, 0.045}, 300.0);
  // The format must match the program's to the character, because the row is compared as text,
  // padding and newline included.
  char row300[80];
  std::snprintf(row300, sizeof row300, "%12.1f | %8.4f | %10.2e | %10.2e\n", 300.0, level.Ef,
                level.n, level.p);
  // With its newline a row is 50 bytes, and 300 K is row (300 - 50) / 50 = 5 counted from 0, so it
  // starts at byte 250.
  EXPECT_EQ(table.substr(5 * 50, 50), row300);
  const std::string tail = "\n\nグラフを保存しました: Fellwick.png\n";
  // The header asserted above is longer than this tail, so the subtraction cannot wrap below zero.
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  // 8 by 9 inches at 150 dpi.
  EXPECT_EQ(png_size::of(dir / "Fellwick.png"), std::make_pair(1200u, 1350u));
}

TEST_F(QuilletProgram, RowsEvery50KFromTminWhileBelowTmax) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> temperatures;
  };
  // Tmax is itself a row when a step lands on it: 75 + 10 * 50 = 575 is printed, while from 400
  // the next step after 550 would be 600, above 575. Equal ends give one row. Tmin above Tmax is
  // no error: the header stands alone, the figure is still saved and the status is 0.
  const std::vector<Case> cases = {
      {{"--Tmin", "75", "--Tmax", "575"},
       {"75.0", "125.0", "175.0", "225.0", "275.0", "325.0", "375.0", "425.0", "475.0", "525.0",
        "575.0"}},
      {{"--Tmax", "575", "--Tmin", "400"}, {"400.0", "450.0", "500.0", "550.0"}},
      {{"--Tmin", "300", "--Tmax=300"}, {"300.0"}},
      {{"--Tmin", "300", "--Tmax", "200"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--save", "f.svg"});
    const run_executable::Result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.substr(0, header.size()), header);
    EXPECT_EQ(row_temperatures(r.out.substr(header.size())), c.temperatures);
    const std::string tail = "\n\nグラフを保存しました: f.svg\n";
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  }
  // The runs share one file name, so this looks at the file once, after the loop; the XML
  // declaration shows that the .svg extension selected the format.
  std::ifstream svg(dir / "f.svg");
  std::string first;
  std::getline(svg, first);
  EXPECT_EQ(first.substr(0, 5), "<?xml");
}

TEST_F(QuilletProgram, FailuresEndWithOneLineAfterWhatWasPrinted) {
  // The table flag tells whether the failure comes after the rows were printed, and so which
  // checks on standard output apply.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    int status;
    bool table;
  };
  // A bad number is refused by the argument parser with status 2. A zero Tmin parses but fails
  // with status 1 before anything is printed. The last two fail while saving, when the table is
  // already out; the very last has no arguments and fails because the default run also saves a
  // figure, which needs gnuplot from PATH.
  const std::vector<Case> cases = {
      {{"--Eg", "abc"}, {}, 2, false},
      {{"--Tmin", "0"}, {}, 1, false},
      {{"--save", "nodir/x.png"}, {}, 1, true},
      {{}, {{"PATH", "/nonexistent"}}, 1, true},
  };
  for (const Case& c : cases) {
    const run_executable::Result r = run(c.args, c.env);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.table) {
      EXPECT_EQ(row_temperatures(r.out.substr(header.size())).size(), 12u);
      // This word opens the confirmation, so its absence shows that a failed save is not
      // confirmed.
      EXPECT_EQ(r.out.find("グラフ"), std::string::npos);
    } else {
      EXPECT_EQ(r.out, "");
    }
    if (c.status == 2) {
      // The leading newline in the searched text requires the error to start a line of its own,
      // after the usage text.
      EXPECT_NE(r.err.find("\nNe_T_quillet5_5: error: argument --Eg: invalid float value: 'abc'\n"),
                std::string::npos)
          << r.err;
    } else {
      // The first newline is also the last character, so there is exactly one line. For empty
      // output both sides equal npos and this would hold too; the search for "Error: " below rules
      // that out.
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      EXPECT_NE(r.err.find("Error: "), std::string::npos) << r.err;
    }
  }
}

TEST(QuilletFigure, TwoPanelsWithTheirSeriesTitleAndLegends) {
  const CarrierOptions a{.Eg = 1.5, .ND = 2e18, .NA = 0.0};
  // The columns are T, Ef, n, p, ionized donors and ionized acceptors. The zeros in p and in the
  // acceptors are there to exercise the floor checked below.
  const Results res{{50, 600}, {1.0, 0.9}, {1e15, 1e16}, {0.0, 1e3}, {1e16, 1e16}, {0.0, 0.0}};
  const std::string s = figure(res, a).script(support::plot::file_target("f.png", 150));
  EXPECT_NE(s.find("set terminal pngcairo size 1200,1350 "), std::string::npos);
  EXPECT_NE(s.find("'Carrier statistics (Eg=1.5 eV, ND=2.0e+18, NA=0.0e+00)'"), std::string::npos);
  EXPECT_NE(s.find("'Density [cm^{−3}]'"), std::string::npos);
  EXPECT_NE(s.find("'Temperature [K]'"), std::string::npos);
  EXPECT_NE(s.find("'Energy [eV]'"), std::string::npos);
  EXPECT_NE(s.find("set grid xtics ytics mytics"), std::string::npos);  // which "both" above
  // Zero densities are floored at 1e-30, below the visible range.
  EXPECT_NE(s.find("$line1 << EOD\n50 1e-30\n600 1000\nEOD"), std::string::npos);
  EXPECT_NE(s.find("$line3 << EOD\n50 1e-30\n600 1e-30\nEOD"), std::string::npos);
  // In gnuplot's enhanced text the @ gives the subscript no width, so the superscript sits above
  // it; the energies have no superscript and do without.
  EXPECT_EQ(
      gnuplot_script::legend_titles(s),
      (std::vector<std::string>{"n (electrons)", "p (holes)", "{/:Italic N}@_{{/:Italic D}}^{+}",
                                "{/:Italic N}@_{{/:Italic A}}^{−}", "{/:Italic E}_{{/:Italic f}}",
                                "{/:Italic E}_{{/:Italic c}}", "{/:Italic E}_{{/:Italic v}}"}));
  const std::vector<std::string> series = gnuplot_script::series(s);
  // The upper panel takes $line0 to $line3, and the lower one starts the colour cycle again at
  // $line4. Ec and Ev are constants, so they are plotted as the expressions (1.5), the gap set
  // above, and (0) instead of as data blocks. The leading 00 of a colour is gnuplot's alpha,
  // meaning opaque.
  const std::vector<std::vector<std::string>> expected = {
      {"$line0 ", "'#001f77b4' dt solid"},        {"$line1 ", "'#00ff7f0e' dt solid"},
      {"$line2 ", "'#002ca02c' dt (14.80,6.40)"}, {"$line3 ", "'#00d62728' dt (14.80,6.40)"},
      {"$line4 ", "'#001f77b4' dt solid"},        {"(1.5) ", "'#00808080' dt (4.00,6.60)"},
      {"(0) ", "'#00808080' dt (4.00,6.60)"}};
  // Fatal because the loop indexes expected by the length of series.
  ASSERT_EQ(series.size(), expected.size()) << s;
  for (std::size_t i = 0; i < series.size(); ++i)
    for (const std::string& piece : expected[i])
      EXPECT_NE(series[i].find(piece), std::string::npos) << series[i] << " lacks " << piece;
}

}  // namespace
