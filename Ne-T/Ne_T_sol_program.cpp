/*
 * Turns command-line options into a validated material model, solves charge neutrality over a
 * temperature grid and reports the outcome as printed rows, a CSV file and a figure. The options
 * are checked before a Model is built, so the numerical code starts from finite values in range.
 * Each temperature yields one Row whose column order is shared by the printed header, the CSV
 * header and the figure, which picks its columns by index. The CSV is written before the figure is
 * drawn, and saving and showing the figure are both optional.
 */
#include "Ne-T/Ne_T_sol_program.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cli/record_options.hpp"
#include "support/numeric/linspace.hpp"
#include "support/text/cformat.hpp"
#include "support/text/csv.hpp"

namespace Ne_T_sol {
namespace {

// The options that fill the real and integer fields of the parsed options: first the record's
// nine fields in declaration order, with the default record's values.
const std::vector<support::RecordOption<Options>>& record_options() {
  static const Model d;
  static const std::vector<support::RecordOption<Options>> options = {
      {"Eg", &Options::Eg, d.Eg},     {"me", &Options::me, d.me},     {"mh", &Options::mh, d.mh},
      {"ND", &Options::ND, d.ND},     {"NA", &Options::NA, d.NA},     {"Ed", &Options::Ed, d.Ed},
      {"Ea", &Options::Ea, d.Ea},     {"gD", &Options::gD, d.gD},     {"gA", &Options::gA, d.gA},
      {"Tmin", &Options::Tmin, 50},   {"Tmax", &Options::Tmax, 600},  {"nT", &Options::nT, 112},
      {"Nmin", &Options::Nmin, 1e10}, {"Nmax", &Options::Nmax, 1e22},
  };
  return options;
}

constexpr const char* description =
    "Parabolic-band semiconductor carrier statistics (energies eV, densities cm^-3).\n"
    "Install: python -m pip install numpy scipy matplotlib\n"
    "Example: python carrier_statistics --ND 1e18 --NA 1e16 --save carriers.png\n"
    "Ev=0, Ec=Eg; ED=Ec-Ed, EA=Ev+Ea. Effective masses are in units of m0.\n"
    "Fj is the normalized complete Fermi-Dirac integral, not a Boltzmann approximation.\n"
    "Fixed Eg/masses, independent impurities, and 3D parabolic bands are assumed.\n";

}  // namespace

support::ArgumentParser make_parser(const std::string& prog) {
  // Raw mode keeps the line breaks of the description, which would otherwise be refilled into one
  // paragraph.
  support::ArgumentParser parser(prog, description, support::ArgumentParser::Description::raw);
  support::add_record_options(parser, record_options());
  parser.add_argument("--csv").default_value("carrier_statistics.csv");
  // No default is given, so an absent option parses as none; initialize relies on that to tell it
  // from a given name.
  parser.add_argument("--save").help("Plot filename, e.g. carriers.png");
  parser.add_argument("--no-show").store_true();
  return parser;
}

// Each failed test is reported through parser.error as a usage message. The range tests come
// first, so the comparisons between options further down work on finite numbers.
void check_options(const support::ArgumentParser& parser, const support::ParsedArgs& args) {
  const auto real_of = [&args](const char* name) { return args[name].as_double(); };
  // Zero is refused here because the model divides by kB*T and takes the logarithm of gD and gA,
  // and because Nmin and Nmax bound a logarithmic axis.
  for (const char* name : {"Eg", "me", "mh", "gD", "gA", "Tmin", "Tmax", "Nmin", "Nmax"}) {
    const double v = real_of(name);
    // NaN compares false with everything, so v <= 0 alone would let it through; the isfinite test
    // catches it.
    if (!std::isfinite(v) || v <= 0)
      parser.error(std::string(name) + " must be finite and positive");
  }
  // Zero is meaningful for these four: no dopants of one kind, as with the default NA, or a level
  // right at its band edge.
  for (const char* name : {"ND", "NA", "Ed", "Ea"}) {
    const double v = real_of(name);
    if (!std::isfinite(v) || v < 0)
      parser.error(std::string(name) + " must be finite and nonnegative");
  }
  // Equality passes: with Eg = 1.12, an Ed of 1.12 puts the donor level exactly at Ev, while 1.2
  // is rejected.
  if (real_of("Ed") > real_of("Eg") || real_of("Ea") > real_of("Eg"))
    parser.error("Impurity binding energies must lie within the gap");
  // Tmax may equal Tmin, which allows a run at one temperature, but the density limits must differ
  // to span an axis.
  if (real_of("Tmax") < real_of("Tmin") || args["nT"].as_int() < 1 ||
      real_of("Nmax") <= real_of("Nmin"))
    parser.error("Require Tmax >= Tmin, nT >= 1, Nmax > Nmin");
}

std::pair<Options, Model> initialize(const support::ProgramArgs& program) {
  const support::ArgumentParser parser = make_parser(program.prog);
  const support::ParsedArgs args = parser.parse_args(program.args);
  check_options(parser, args);
  Options a = support::read_record(args, record_options());
  a.csv = args["csv"].as_text();
  if (const support::ArgValue& save = args["save"]; !save.is_none()) a.save = save.as_text();
  a.no_show = args["no_show"].as_bool();
  // The fields of Model are const, so it is made in one step. The values are positional and all of
  // type double: a swapped pair would still compile, so the order must follow the declaration.
  const Model s{a.Eg, a.me, a.mh, a.ND, a.NA, a.Ed, a.Ea, a.gD, a.gA};
  return {a, s};
}

support::plot::Figure figure(const std::vector<Row>& rows, const Options& a, const Model& s) {
  namespace plot = support::plot;
  // Column numbers follow the order in which main fills a Row: 0 is T, 1 Ef, 2 n, 3 p, 4 ND+, 5
  // NA- and 6 the residual. Reordering a Row means changing the indices used here.
  const auto column = [&rows](std::size_t c) {
    std::vector<double> v(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) v[i] = rows[i][c];
    return v;
  };
  // Densities that are not positive cannot be drawn on the logarithmic axis.
  const auto positive_column = [&column](std::size_t c) {
    std::vector<double> v = column(c);
    // Written as a negated comparison so that zero, negative values and NaN all end up as NaN.
    // With the default NA = 0 the whole NA- column does.
    for (double& x : v)
      if (!(x > 0)) x = NAN;
    return v;
  };
  const std::vector<double> T = column(0);
  plot::Figure fig = plot::subplots({.figsize = {9, 5.5}, .layout = "constrained"});
  plot::Axes& ax = fig.panel(0);
  ax.plot(T, positive_column(2), "-", {.label = "n"});
  ax.plot(T, positive_column(3), "-", {.label = "p"});
  ax.plot(T, positive_column(4), "--", {.label = "ND+"});
  ax.plot(T, positive_column(5), "--", {.label = "NA-"});
  ax.set_yscale("log");
  ax.set_ylim(a.Nmin, a.Nmax);
  ax.set_xlabel("Temperature (K)");
  ax.set_ylabel("Density (cm$^{-3}$)");
  ax.grid(true, {.which = "both", .alpha = 0.25});
  plot::Axes& energy = ax.twinx();
  energy.plot(T, column(1), "k-", {.linewidth = 2, .label = "Ef"});
  energy.axhline(0, {.color = "gray", .linestyle = ":", .label = "Ev"});
  energy.axhline(s.Eg, {.color = "gray", .linestyle = "-.", .label = "Ec"});
  energy.set_ylabel("Energy relative to Ev (eV)");
  // Each axes object holds only its own curves, so the four density handles and the three energy
  // handles are joined to get a single legend.
  std::vector<plot::LegendHandle> handles = ax.legend_handles();
  for (const plot::LegendHandle& h : energy.legend_handles()) handles.push_back(h);
  ax.legend(handles, {.loc = "best", .ncol = 2});
  ax.set_title("Semiconductor carrier statistics (Fermi-Dirac)");
  return fig;
}

void main(const support::ProgramArgs& program) {
  const auto [a, s] = initialize(program);
  // Text lines on standard output start with '#', which sets them apart from the numeric rows.
  std::printf("# Ev=0 eV, Ec=Eg; energy=eV, density=cm^-3; masses=m0\n");
  std::printf("# Model: %s\n", repr(s).c_str());
  std::printf("# T[K] Ef[eV] n p ND+ NA- relative_charge_residual\n");

  std::vector<Row> rows;
  for (double T : support::linspace(a.Tmin, a.Tmax, long(a.nT))) {
    // solve throws when it finds no bracket or a nonfinite charge, and nothing here catches it, so
    // a failure at one temperature leaves no CSV from this run.
    const double Ef = solve(T, s);
    const double n = Ne(Ef, T, s);
    const double p = Nh(Ef, T, s);
    const double d = NDp(Ef, T, s);
    const double acc = NAm(Ef, T, s);
    // The smallest normal double keeps the divisor away from zero.
    const double residual = (((p - n) + d) - acc) / std::max(((n + p) + d) + acc, DBL_MIN);
    // The residual is the net charge over the sum of all four densities, hence dimensionless: a
    // net charge of 1e6 with n and ND+ both near 1e16 gives about 5e-11. The order of the values
    // must match the two headers.
    rows.push_back({T, Ef, n, p, d, acc, residual});
    // The space flag reserves a column for the sign, so rows with a negative Ef or residual stay
    // aligned.
    std::printf("%9.3f % .10f %.6e %.6e %.6e %.6e % .3e\n", T, Ef, n, p, d, acc, residual);
  }

  // savetxt form: the header without a comment prefix, then every value as %.18e.
  std::vector<support::CsvRow> table_rows = {{"T_K", "Ef_eV", "n_cm-3", "p_cm-3", "NDplus_cm-3",
                                              "NAminus_cm-3", "relative_charge_residual"}};
  for (const Row& r : rows) {
    // The reference is good only until the next emplace_back, which may reallocate the vector; it
    // is used within this pass alone.
    support::CsvRow& out = table_rows.emplace_back();
    // Nineteen significant digits are more than the 17 that a double needs to be read back
    // unchanged.
    for (double v : r) out.emplace_back(support::cformat("%.18e", v));
  }
  support::CsvWriter({.line_end = support::CsvWriter::LineEnd::lf}).write(a.csv, table_rows);

  support::plot::Figure fig = figure(rows, a, s);
  if (a.save && !a.save->empty()) fig.savefig(*a.save, 180);
  // canonical throws for a path that does not exist, so this line has to follow the write of the
  // CSV.
  std::printf("# CSV: %s\n", std::filesystem::canonical(a.csv).c_str());
  if (!a.no_show) fig.show();
  fig.close();
}

namespace {

// The program's entries join the module's table wherever the program is linked in: the
// models' library, which the comparison benchmark loads, carries no command line or figure.
const bool program_entries = [] {
  // table() builds and fills its static on first use, so the order in which linked files are
  // initialized does not matter.
  support::ModuleTable& m = table();
  m.define_function<std::pair<Options, Model>(const support::ProgramArgs&)>("initialize",
                                                                            &initialize);
  m.define_function<void(const support::ProgramArgs&)>("main", &main);
  return true;
}();

}  // namespace

}  // namespace Ne_T_sol
