/*
 * Runs a temperature sweep twice over the same model: a dense pass that fills the parallel vectors
 * of Results for the plot, then a coarse pass that only prints a table. Both passes solve the
 * Fermi level first and derive the carrier densities from it. The plot is then built from the
 * dense results, saved and shown. Option defaults come from a default-constructed CarrierOptions,
 * so the command line and the record cannot drift apart.
 */
#include "Ne-T/Ne_T_quillet5_5_program.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/cli/record_options.hpp"
#include "support/numeric/linspace.hpp"
#include "support/text/cformat.hpp"
#include "support/text/repr.hpp"

namespace Ne_T_quillet5_5 {

namespace {

// The options that fill the record's real fields, with their defaults and help texts.
const std::vector<support::RecordOption<CarrierOptions>>& record_options() {
  // Built on the first call, and before the table below, whose default values are read from it.
  static const CarrierOptions d;
  static const std::vector<support::RecordOption<CarrierOptions>> options = {
      {"Eg", &CarrierOptions::Eg, d.Eg, "バンドギャップ [eV]"},
      {"me", &CarrierOptions::me, d.me, "電子有効質量 / m0"},
      {"mh", &CarrierOptions::mh, d.mh, "正孔有効質量 / m0"},
      {"ND", &CarrierOptions::ND, d.ND, "ドナー密度 [cm^-3]"},
      {"NA", &CarrierOptions::NA, d.NA, "アクセプター密度 [cm^-3]"},
      {"ED", &CarrierOptions::ED, d.ED, "Ecからのドナー準位深さ [eV]"},
      {"EA", &CarrierOptions::EA, d.EA, "Evからのアクセプター準位深さ [eV]"},
      {"Tmin", &CarrierOptions::Tmin, d.Tmin, "最小温度 [K]"},
      {"Tmax", &CarrierOptions::Tmax, d.Tmax, "最大温度 [K]"},
      {"Nmin", &CarrierOptions::Nmin, d.Nmin, "プロット最小密度 [cm^-3]"},
      {"Nmax", &CarrierOptions::Nmax, d.Nmax, "プロット最大密度 [cm^-3]"},
  };
  return options;
}

}  // namespace

support::ArgumentParser make_parser(const std::string& prog) {
  support::ArgumentParser parser(prog, "半導体キャリア統計の温度依存性シミュレーション");
  support::add_record_options(parser, record_options());
  // The file name is text, so it cannot sit in the table of real fields and is declared by hand;
  // initialize has to copy it by hand as well.
  parser.add_argument("--save").default_value(CarrierOptions{}.save).help("グラフ保存ファイル名");
  return parser;
}

CarrierOptions initialize(const support::ProgramArgs& program) {
  const support::ParsedArgs args = make_parser(program.prog).parse_args(program.args);
  CarrierOptions a = support::read_record(args, record_options());
  // Without this copy the record would keep its built-in file name whatever --save says.
  a.save = args["save"].as_text();
  return a;
}

support::plot::Figure figure(const Results& res, const CarrierOptions& a) {
  namespace plot = support::plot;
  plot::Figure fig =
      plot::subplots({.nrows = 2, .figsize = {8, 9}, .sharex = true, .height_ratios = {2, 1}});
  plot::Axes& ax1 = fig.panel(0);
  plot::Axes& ax2 = fig.panel(1);
  // Zeros are floored so that they can be drawn on the logarithmic axis.
  const auto floored = [](std::vector<double> v) {
    // The vector arrives by value, so the caller's results stay unfloored. With the default Nmin
    // of 1e10, a floored point lies far below the visible range.
    for (double& x : v) x = std::max(x, 1e-30);
    return v;
  };
  ax1.semilogy(res.Ts, floored(res.n), {.label = "n (electrons)"});
  ax1.semilogy(res.Ts, floored(res.p), {.label = "p (holes)"});
  ax1.semilogy(res.Ts, floored(res.Nd), "--", {.label = "$N_D^+$"});
  ax1.semilogy(res.Ts, floored(res.Na), "--", {.label = "$N_A^-$"});
  ax1.set_ylim(a.Nmin, a.Nmax);
  ax1.set_ylabel("Density [cm$^{-3}$]");
  ax1.set_title("Carrier statistics (Eg=" + support::repr(a.Eg) + " eV, ND=" +
                support::cformat("%.1e", a.ND) + ", NA=" + support::cformat("%.1e", a.NA) + ")");
  ax1.grid(true, {.which = "both", .alpha = 0.3});
  ax1.legend();
  ax2.plot(res.Ts, res.Ef, {.label = "$E_f$"});
  // Eg does not depend on temperature in this model, so both band edges are plain horizontal
  // lines.
  ax2.axhline(a.Eg, {.color = "gray", .linestyle = ":", .label = "$E_c$"});
  ax2.axhline(0.0, {.color = "gray", .linestyle = ":", .label = "$E_v$"});
  ax2.set_xlabel("Temperature [K]");
  ax2.set_ylabel("Energy [eV]");
  ax2.grid(true, {.alpha = 0.3});
  ax2.legend();
  fig.tight_layout();
  return fig;
}

void main(const support::ProgramArgs& program) {
  const CarrierOptions a = initialize(program);
  Results res;
  // The default range gives a step of 550/199, about 2.76 K, so the round temperatures of the
  // printed table are mostly not on this grid and are solved again below.
  res.Ts = support::linspace(a.Tmin, a.Tmax, 200);
  for (double T : res.Ts) {
    // An exception from solve_Ef is not caught here: one temperature without a bracket ends the
    // run before the table and the figure file are written.
    const double Ef = solve_Ef(T, a);
    const Carriers c = carriers(Ef, T, a);
    res.Ef.push_back(Ef);
    res.n.push_back(c.n);
    res.p.push_back(c.p);
    res.Nd.push_back(c.Nd_ion);
    res.Na.push_back(c.Na_ion);
  }

  std::printf("%12s | %8s | %10s | %10s\n", "T [K]", "Ef [eV]", "n [cm^-3]", "p [cm^-3]");
  std::printf("%s\n", std::string(50, '-').c_str());
  // Every 50 K from Tmin; the slack lets a Tmax on that grid have its row.
  for (double T : support::arange(a.Tmin, a.Tmax + 1e-9, 50.0)) {
    // The defaults give twelve rows, 50, 100, ... 600 K; with Tmax at 620 the last row would still
    // be 600.
    const double Ef = solve_Ef(T, a);
    const Carriers c = carriers(Ef, T, a);
    std::printf("%12.1f | %8.4f | %10.2e | %10.2e\n", T, Ef, c.n, c.p);
  }

  const support::plot::Figure fig = figure(res, a);
  fig.savefig(a.save, 150);
  std::printf("\nグラフを保存しました: %s\n", a.save.c_str());
  fig.show();
}

namespace {

// The program's entries join the module's table wherever the program is linked in: the
// models' library, which the comparison benchmark loads, carries no command line or figure.
const bool program_entries = [] {
  // The table is a function-local static filled on first use, so this call works in whatever order
  // the linked files are initialized, and the model's own entries are already in place.
  support::ModuleTable& m = table();
  m.define_function<void(const support::ProgramArgs&)>("main", &main);
  return true;
}();

}  // namespace

}  // namespace Ne_T_quillet5_5
