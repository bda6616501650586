// The gnuplot script a figure becomes: series, styles, axes, legends and layout, checked on the
// text alone (no gnuplot needed).
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/plot/figure.hpp"
#include "support/runtime/errors.hpp"

namespace {

namespace plot = support::plot;
using ::testing::HasSubstr;
using ::testing::Not;

const std::vector<double> T{50, 325, 600};

std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1)) ++n;
  return n;
}

// The four margins of every layer ("set lmargin at screen X" ...), in script order.
std::vector<std::vector<double>> layer_margins(const std::string& script) {
  std::vector<std::vector<double>> layers;
  const std::regex re(R"(set (l|r|b|t)margin at screen ([0-9.]+))");
  for (auto it = std::sregex_iterator(script.begin(), script.end(), re);
       it != std::sregex_iterator(); ++it) {
    if ((*it)[1] == "l") layers.emplace_back();
    layers.back().push_back(std::stod((*it)[2]));
  }
  return layers;
}

// A one-panel figure with a twin axis and one legend per axes.
plot::Figure twin_figure() {
  const std::vector<double> n{1e16, 1e17, 2e17}, p{1e3, 1e8, 1e12}, ef{1.0, 0.8, 0.5};
  plot::Figure fig = plot::subplots({.figsize = {6, 6}});
  plot::Axes& ax1 = fig.panel(0);
  ax1.set_xlabel("Temperature (K)");
  ax1.set_ylabel("Density (cm$^{-3}$)", {.color = "black"});
  ax1.semilogy(T, n, "r-", {.linewidth = 2, .label = "n (electrons)"});
  ax1.semilogy(T, p, "b-", {.linewidth = 2, .label = "p (holes)"});
  ax1.semilogy(T, n, "r--", {.alpha = 0.6, .label = "$N_D^+$ (ionized donors)"});
  ax1.set_ylim(1e10, 1e22);
  ax1.grid(true, {.which = "both", .linestyle = "-", .alpha = 0.2});
  ax1.legend({.loc = "upper left"});
  plot::Axes& ax2 = ax1.twinx();
  ax2.set_ylabel("Fermi Level $E_f$ (eV)", {.color = "darkgreen"});
  ax2.plot(T, ef, "g-", {.linewidth = 2.5, .label = "$E_f$"});
  ax2.axhline(1.12, {.color = "k", .linestyle = ":", .label = "$E_c$"});
  ax2.set_ylim(-0.2, 1.32);
  ax2.legend({.loc = "upper right"});
  fig.gca().set_title("Carrier Statistics (Eg=1.12eV)");
  fig.tight_layout();
  return fig;
}

TEST(PlotScript, OnePanelWithTwinAxisCarriesEverySetting) {
  const plot::Figure fig = twin_figure();
  const std::string s = fig.script(plot::file_target("out.png", 150));
  // 6 x 6 inches at 150 dpi; fonts at 10 pt are 10 * 150/96 gnuplot points.
  EXPECT_THAT(s, HasSubstr("set terminal pngcairo size 900,900 enhanced font 'DejaVu Sans,15.62'"));
  // The image goes to gnuplot's standard output: the script never names the file.
  EXPECT_THAT(s, Not(HasSubstr("out.png")));
  EXPECT_THAT(s, Not(HasSubstr("set output")));
  EXPECT_THAT(s, HasSubstr("$line0 << EOD\n50 1e+16\n325 1e+17\n600 2e+17\nEOD\n"));
  // Styles: "r-" at 2 pt is 2 * 150/72 px; "b-"; "r--" with alpha 0.6 (transparency 0x66)
  // and dashes 3.7/1.6 line widths; "g-" on the twin; the dotted black axhline on the twin.
  EXPECT_THAT(s, HasSubstr("$line0 using 1:2 axes x1y1 with lines lw 4.167 lc rgb '#00ff0000' "
                           "dt solid notitle"));
  EXPECT_THAT(s, HasSubstr("axes x1y1 with lines lw 4.167 lc rgb '#000000ff' dt solid"));
  EXPECT_THAT(s, HasSubstr("lw 3.125 lc rgb '#66ff0000' dt (14.80,6.40) notitle"));
  EXPECT_THAT(s, HasSubstr("axes x1y2 with lines lw 5.208 lc rgb '#00008000' dt solid"));
  EXPECT_THAT(s, HasSubstr("(1.12) axes x1y2 with lines lw 3.125 lc rgb '#00000000' "
                           "dt (4.00,6.60) notitle"));
  // Axes: log y with decade labels every second decade, the twin's range and ticks.
  EXPECT_THAT(s, HasSubstr("set logscale y 10\n"));
  EXPECT_THAT(s, HasSubstr("set ytics out nomirror ('10^{10}' 1e+10, '10^{12}' 1e+12, "));
  EXPECT_THAT(s, HasSubstr("'10^{22}' 1e+22)"));
  EXPECT_THAT(s, HasSubstr("set y2tics out nomirror ('\u22120.2' -0.2, '0.0' 0, "));
  EXPECT_THAT(s, HasSubstr("set y2range [-0.2"));
  EXPECT_THAT(s, HasSubstr("set xtics out nomirror ('100' 100, "));
  // Labels in mathtext, the twin's in its colour; the title set on the current (twin) axes.
  EXPECT_THAT(s, HasSubstr("'Density (cm^{\u22123})' at screen "));
  EXPECT_THAT(s, HasSubstr("rotate by 90 textcolor rgb '#000000'"));
  EXPECT_THAT(s, HasSubstr("'Fermi Level {/:Italic E}_{{/:Italic f}} (eV)' at screen "));
  EXPECT_THAT(s, HasSubstr("rotate by 90 textcolor rgb '#006400'"));
  EXPECT_THAT(s, HasSubstr("'Temperature (K)' at screen "));
  EXPECT_THAT(s, HasSubstr("'Carrier Statistics (Eg=1.12eV)' at screen "));
  EXPECT_THAT(s, HasSubstr(" center font ',18.75'"));  // 12 pt
  // Grid on major and minor y ticks, solid, grey at alpha 0.2 (transparency 0xcc).
  EXPECT_THAT(s, HasSubstr("set grid xtics ytics mytics back lt 1 lw 1.667 lc rgb '#ccb0b0b0' "
                           "dt solid"));
  // Two legends, one per axes, each listing its own lines.
  EXPECT_THAT(s, HasSubstr(" left top reverse Left vertical maxrows 3 "));
  EXPECT_THAT(s, HasSubstr(" right top reverse Left vertical maxrows 2 "));
  EXPECT_THAT(s, HasSubstr("title 'n (electrons)'"));
  EXPECT_THAT(s, HasSubstr("title '{/:Italic N}@_{{/:Italic D}}^{+} (ionized donors)'"));
  EXPECT_THAT(s, HasSubstr("title '{/:Italic E}_{{/:Italic c}}'"));
  EXPECT_EQ(count(s, "keyentry"), 5u);
  // The layout keeps every label (axis labels, title) on the canvas.
  const std::regex at(R"(at screen ([0-9.-]+),([0-9.-]+))");
  int labels = 0;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), at); it != std::sregex_iterator();
       ++it, ++labels)
    for (int k : {1, 2}) {
      EXPECT_GT(std::stod((*it)[k]), 0.0) << (*it)[0];
      EXPECT_LT(std::stod((*it)[k]), 1.0) << (*it)[0];
    }
  EXPECT_EQ(labels, 4);
  EXPECT_THAT(s, HasSubstr("unset multiplot\n"));
  EXPECT_THAT(s, Not(HasSubstr("pause")));
}

TEST(PlotScript, TwinLinesAreDrawnOverTheHostLegend) {
  // Each axes is drawn whole in turn: host lines, host legend (opaque), twin lines, twin legend.
  const std::string s = twin_figure().script(plot::file_target("o.png", 100));
  const std::size_t host_lines = s.find("axes x1y1"), host_legend = s.find(" left top reverse"),
                    twin_layer = s.find("# twin\n"), twin_lines = s.find("axes x1y2"),
                    twin_legend = s.find(" right top reverse");
  ASSERT_NE(twin_legend, std::string::npos);
  ASSERT_NE(twin_layer, std::string::npos);
  EXPECT_LT(host_lines, host_legend);
  EXPECT_LT(host_legend, twin_layer);
  EXPECT_LT(twin_layer, twin_lines);
  EXPECT_LT(twin_lines, twin_legend);
  // The twin layer draws lines only, in the panel's frame: same margins, same ranges.
  const std::string panel = s.substr(0, host_legend),
                    layer = s.substr(twin_layer, s.find("# legend", twin_layer) - twin_layer);
  EXPECT_THAT(layer, HasSubstr("unset border\nunset tics\nunset key\n"));
  for (const char* redrawn : {"set label", "set grid", "tics out", "set logscale y "})
    EXPECT_THAT(layer, Not(HasSubstr(redrawn))) << redrawn;
  const auto layers = layer_margins(s);
  ASSERT_EQ(layers.size(), 4u);  // panel, host legend, twin lines, twin legend
  EXPECT_EQ(layers[2], layers[0]);
  for (const char* axis : {"set xrange ", "set y2range "}) {
    auto range_in = [&](const std::string& text) {
      const std::size_t at = text.find(axis);
      return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    EXPECT_NE(range_in(panel), "") << axis;
    EXPECT_EQ(range_in(layer), range_in(panel)) << axis;
  }

  // Without a host legend there is nothing to cover: one plot command draws both axes.
  plot::Figure fig;
  fig.panel(0).plot(T, T);
  plot::Axes& twin = fig.panel(0).twinx();
  twin.plot(T, T, {.label = "t"});
  twin.legend();
  const std::string single = fig.script(plot::file_target("s.png", 100));
  EXPECT_THAT(single, Not(HasSubstr("# twin")));
  EXPECT_THAT(single, HasSubstr("dt solid notitle, \\\n     $line1 using 1:2 axes x1y2"));
  EXPECT_LT(single.find("axes x1y2"), single.find("# legend"));
}

TEST(PlotScript, TwoPanelsShareXWithHeightRatiosAndOwnColourCycles) {
  const std::vector<double> n{1e16, 1e17, 1e17}, nd{0, 1e17, 1e17}, ef{0.9, 0.7, 0.5};
  plot::Figure fig =
      plot::subplots({.nrows = 2, .figsize = {8, 9}, .sharex = true, .height_ratios = {2, 1}});
  plot::Axes& top = fig.panel(0);
  plot::Axes& bottom = fig.panel(1);
  top.semilogy(T, n, {.label = "n (electrons)"});
  top.semilogy(T, nd, "--", {.label = "$N_D^+$"});
  top.set_ylim(1e10, 1e22);
  top.set_title("Carrier statistics");
  top.legend();
  bottom.plot(T, ef, {.label = "$E_f$"});
  bottom.axhline(0.0, {.color = "gray", .linestyle = ":", .label = "$E_v$"});
  bottom.set_xlabel("Temperature [K]");
  bottom.grid(true, {.alpha = 0.3});
  bottom.legend();
  fig.tight_layout();
  const std::string s = fig.script(plot::file_target("f.png", 150));
  EXPECT_THAT(s, HasSubstr("set terminal pngcairo size 1200,1350 "));
  // The colour cycle runs per axes: C0, C1 on top, C0 again below; a line with a colour
  // (the axhline) takes none from the cycle.
  EXPECT_THAT(s, HasSubstr("$line0 using 1:2 axes x1y1 with lines lw 3.125 lc rgb '#001f77b4'"));
  EXPECT_THAT(s, HasSubstr("$line1 using 1:2 axes x1y1 with lines lw 3.125 lc rgb '#00ff7f0e' "
                           "dt (14.80,6.40)"));
  EXPECT_THAT(s, HasSubstr("$line2 using 1:2 axes x1y1 with lines lw 3.125 lc rgb '#001f77b4'"));
  // A zero on the log axis is clipped far below the view, as Matplotlib's log scale does.
  EXPECT_THAT(s, HasSubstr("$line1 << EOD\n50 1e-300\n325 1e+17\n"));
  // Shared x: the upper panel's tick labels are hidden, both panels use the same x range.
  EXPECT_THAT(s, HasSubstr("set xtics out nomirror ('' 100, '' 200, "));
  EXPECT_THAT(s, HasSubstr("set xtics out nomirror ('100' 100, '200' 200, "));
  EXPECT_EQ(count(s, "set xrange [22.4999"), 2u);
  // The lower panel's grid has only major lines on its linear axes.
  EXPECT_THAT(s, HasSubstr("set grid xtics ytics back lt 1 lw 1.667 lc rgb '#b3b0b0b0'"));

  const auto layers = layer_margins(s);
  ASSERT_EQ(layers.size(), 4u);  // two panels, two legends
  const auto& upper = layers[0];
  const auto& lower = layers[1];
  EXPECT_DOUBLE_EQ(upper[0], lower[0]);                                   // left edges aligned
  EXPECT_DOUBLE_EQ(upper[1], lower[1]);                                   // right edges aligned
  EXPECT_NEAR((upper[3] - upper[2]) / (lower[3] - lower[2]), 2.0, 1e-3);  // height ratios
  EXPECT_GT(upper[2], lower[3]);  // the upper panel lies above the lower one
  for (const auto& m : layers)
    for (double v : m) {
      EXPECT_GT(v, 0.0);
      EXPECT_LT(v, 1.0);
    }
}

TEST(PlotScript, MergedLegendOutsideTheAxesAndInColumns) {
  const std::vector<double> y{1e15, 1e16, 1e17}, ef{0.9, 0.7, 0.5};
  plot::Figure fig = plot::subplots({.figsize = {8, 6}});
  plot::Axes& ax1 = fig.panel(0);
  ax1.plot(T, y, {.color = "blue", .linewidth = 2, .label = "Electron density $n$"});
  ax1.plot(T, y, {.color = "cyan", .linestyle = "--", .label = "Ionized donors $N_D^+$"});
  ax1.set_yscale("log");
  plot::Axes& ax2 = ax1.twinx();
  ax2.plot(T, ef, {.color = "black", .linestyle = "-.", .label = "Fermi level $E_f$"});
  ax2.axhline(0, {.color = "gray", .linestyle = ":", .label = "$E_v$"});
  std::vector<plot::LegendHandle> handles = ax1.legend_handles();
  const std::vector<plot::LegendHandle> more = ax2.legend_handles();
  handles.insert(handles.end(), more.begin(), more.end());
  ax1.legend(handles, {.loc = "center left", .bbox_to_anchor = std::pair{1.12, 0.5}});
  fig.tight_layout();
  const std::string s = fig.script(plot::file_target("m.svg", 150));
  // Vector output: 8 x 6 inches at 96 CSS px per inch, whatever the dpi.
  EXPECT_THAT(s, HasSubstr("set terminal svg size 768,576 enhanced "));
  EXPECT_EQ(count(s, "set key at graph"), 1u);
  EXPECT_EQ(count(s, "keyentry"), 4u);
  const std::size_t n = s.find("title 'Electron density"), d = s.find("title 'Ionized donors"),
                    f = s.find("title 'Fermi level"),
                    v = s.find("title '{/:Italic E}_{{/:Italic v}}'");
  ASSERT_NE(v, std::string::npos);
  EXPECT_LT(n, d);
  EXPECT_LT(d, f);
  EXPECT_LT(f, v);
  // Anchored beyond the twin axis: the key's left edge lies right of the axes (x > 1), and
  // the layout shrank the axes so the legend stays inside the figure.
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(s, m, std::regex(R"(set key at graph ([0-9.]+),([0-9.]+) left center)")));
  EXPECT_GT(std::stod(m[1]), 1.12);
  const auto layers = layer_margins(s);
  EXPECT_LT(layers[0][1], 0.75);

  plot::Figure cols = plot::subplots();
  cols.panel(0).plot(T, y, {.label = "a"});
  cols.panel(0).plot(T, y, {.label = "b"});
  cols.panel(0).plot(T, y, {.label = "c"});
  cols.panel(0).legend({.ncol = 2});
  EXPECT_THAT(cols.script(plot::file_target("c.png", 100)), HasSubstr(" maxrows 2 "));
}

TEST(PlotScript, LegendBestAvoidsTheData) {
  // A line through the upper half: Matplotlib's first choice, upper right, is covered, and so
  // is upper left; lower left is the first free location.
  const std::vector<double> x{0, 1, 2, 3}, y{9, 10, 9, 10}, low{0, 0, 0, 0};
  plot::Figure fig;
  fig.panel(0).plot(x, y, {.label = "high"});
  fig.panel(0).plot(x, low, {.linewidth = 0, .label = "anchor"});
  fig.panel(0).set_ylim(-30, 11);
  fig.panel(0).legend();
  EXPECT_THAT(fig.script(plot::file_target("b.png", 100)), HasSubstr(" left bottom reverse"));
}

// The limits of the first "set <axis>range [lo:hi]" line.
std::pair<double, double> range_of(const std::string& script, const std::string& axis) {
  std::smatch m;
  const std::regex re("set " + axis + "range \\[([^:]+):([^\\]]+)\\]");
  if (!std::regex_search(script, m, re)) return {NAN, NAN};
  return {std::stod(m[1]), std::stod(m[2])};
}

// The script writes ranges a billionth of their width (of decades on a log axis) wider, so that
// a tick on a limit stays: the tolerance covers that and nothing like a rule's difference.
void expect_range(const std::string& script, const std::string& axis,
                  std::pair<double, double> expected) {
  const auto [lo, hi] = range_of(script, axis);
  const double tolerance = 1e-7 * (std::abs(expected.first) + std::abs(expected.second));
  EXPECT_NEAR(lo, expected.first, tolerance) << axis;
  EXPECT_NEAR(hi, expected.second, tolerance) << axis;
}

// Limits as Matplotlib 3.6's autoscale_view makes them (values printed by Matplotlib): the data
// range made non-singular first (equal values: +-5 % of the value; no finite data: the
// locator's (-0.05, 0.05), a decade on a log axis), then 5 % margins.
TEST(PlotScript, AutoscaleWidensASinglePointAndAnAxisWithoutDataAsMatplotlib) {
  const double nan = NAN;
  struct Case {
    std::vector<double> x, y;
    bool ylog;
    std::pair<double, double> xrange, yrange;
  } cases[] = {
      {{50, 600}, {1, 2}, false, {22.5, 627.5}, {0.95, 2.05}},
      {{300, 300, 300}, {1, 2, 3}, false, {283.5, 316.5}, {0.9, 3.1}},
      {{0, 0}, {1, 2}, false, {-0.055, 0.055}, {0.95, 2.05}},
      {{}, {}, false, {-0.055, 0.055}, {-0.055, 0.055}},
      {{1, 2}, {nan, nan}, false, {-0.055, 0.055}, {-0.055, 0.055}},
      {{1, 2}, {nan, nan}, true, {-0.055, 0.055}, {std::pow(10, -0.05), std::pow(10, 1.05)}},
      {{1, 2}, {1e5, 1e5}, true, {0.95, 2.05}, {std::pow(10, 3.9), std::pow(10, 6.1)}},
  };
  for (const Case& c : cases) {
    plot::Figure fig;
    fig.panel(0).plot(c.x, c.y);
    if (c.ylog) fig.panel(0).set_yscale("log");
    const std::string s = fig.script(plot::file_target("a.png", 100));
    SCOPED_TRACE(c.x.empty() ? "no data" : std::to_string(c.x[0]));
    expect_range(s, "x", c.xrange);
    expect_range(s, "y", c.yrange);
  }
  // Nothing plotted: the default view, (0, 1) on both axes.
  const std::string empty = plot::Figure().script(plot::file_target("e.png", 100));
  expect_range(empty, "x", {0, 1});
  expect_range(empty, "y", {0, 1});
}

// axhline re-scales y only when its level lies outside the view limits at the time of the call;
// a later plot autoscales over every line, horizontal ones included (values printed by
// Matplotlib 3.6).
TEST(PlotScript, AxhlineRescalesOnlyFromOutsideTheCurrentView) {
  const std::vector<double> x{0, 1}, y{0.2, 0.8}, later{0.3, 0.4};
  struct Case {
    const char* name;
    std::vector<double> levels;
    bool plot_before, plot_after;
    std::pair<double, double> yrange;
  } cases[] = {
      {"inside", {0.5}, true, false, {0.17, 0.83}},
      {"inside, then outside", {0.5, 2}, true, false, {0.11, 2.09}},
      {"inside, then a plot", {0.82}, true, true, {0.169, 0.851}},
      {"alone, inside (0, 1)", {0.5}, false, false, {0, 1}},
      {"alone, outside (0, 1)", {3}, false, false, {2.835, 3.165}},
  };
  for (const Case& c : cases) {
    plot::Figure fig;
    plot::Axes& ax = fig.panel(0);
    if (c.plot_before) ax.plot(x, y);
    for (double level : c.levels) ax.axhline(level);
    if (c.plot_after) ax.plot(x, later);
    SCOPED_TRACE(c.name);
    expect_range(fig.script(plot::file_target("h.png", 100)), "y", c.yrange);
  }

  // A set_ylim wins, whatever the lines; a twin axis keeps its own view: its Fermi level from
  // 0 to 1.08 eV with the band edges at 0 and 1.12 eV, the second inside the view.
  plot::Figure fig;
  fig.panel(0).plot(x, y);
  fig.panel(0).axhline(5);
  fig.panel(0).set_ylim(0, 1);
  plot::Axes& twin = fig.panel(0).twinx();
  twin.plot(x, std::vector<double>{1.08, 0.0});
  twin.axhline(0);
  twin.axhline(1.12);
  const std::string s = fig.script(plot::file_target("t.png", 100));
  expect_range(s, "y", {0, 1});
  expect_range(s, "y2", {-0.054, 1.134});
}

TEST(PlotScript, EmptyAndUndrawableSeriesStayInTheLegendOnly) {
  const std::vector<double> none, nans{NAN, NAN}, two{1, 2};
  plot::Figure fig;
  plot::Axes& ax = fig.panel(0);
  ax.set_yscale("log");
  ax.set_ylim(1e10, 1e22);
  ax.plot(none, none, {.label = "n"});
  ax.plot(two, nans, {.label = "NA-"});
  ax.legend();
  const std::string s = fig.script(plot::file_target("e.png", 100));
  EXPECT_THAT(s, Not(HasSubstr("using 1:2")));
  EXPECT_THAT(s, HasSubstr("plot NaN notitle\n"));
  EXPECT_THAT(s, HasSubstr("title 'n'"));
  EXPECT_THAT(s, HasSubstr("title 'NA-'"));
}

TEST(PlotScript, NonPositiveLogLimitIsIgnoredWithAWarning) {
  const std::vector<double> y{1e12, 1e14};
  plot::Figure fig;
  fig.panel(0).semilogy(y, y);
  fig.panel(0).set_ylim(0, 1e22);
  testing::internal::CaptureStderr();
  const std::string s = fig.script(plot::file_target("w.png", 100));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("UserWarning: Attempt to set non-positive ylim on a log-scaled "
                             "axis will be ignored."));
  EXPECT_THAT(s, HasSubstr("set yrange [7943282"));  // the autoscaled lower end, 10^11.9
}

TEST(PlotScript, LayoutEnginesPlaceTheAxesDifferently) {
  // The axes' left edge and the y label's position, both in screen coordinates.
  struct Placed {
    double left, label_x;
  };
  auto place = [](const std::string& layout, bool tight) {
    plot::Figure fig = plot::subplots({.figsize = {9, 5.5}, .layout = layout});
    fig.panel(0).plot(T, T);
    fig.panel(0).set_ylabel("Density");
    if (tight) fig.tight_layout();
    const std::string s = fig.script(plot::file_target("l.png", 100));
    std::smatch m;
    EXPECT_TRUE(std::regex_search(s, m, std::regex(R"('Density' at screen ([0-9.-]+),)"))) << s;
    return Placed{layer_margins(s)[0][0], m.empty() ? -1.0 : std::stod(m[1])};
  };
  const Placed fixed = place("", false), tight = place("", true),
               constrained = place("constrained", false);
  // Every engine keeps the label on the canvas, left of the axes.
  for (const Placed& p : {fixed, tight, constrained}) {
    EXPECT_GT(p.label_x, 0.0);
    EXPECT_LT(p.label_x, p.left);
  }
  // The fixed margins leave more room than the label needs; constrained pads by 3 pt, tight by
  // 1.08 font sizes.
  EXPECT_LT(tight.left, fixed.left);
  EXPECT_LT(constrained.left, tight.left);
}

TEST(PlotScript, TargetsFollowTheExtension) {
  struct Case {
    const char* path;
    const char* terminal;
    const char* output;
  } cases[] = {
      {"fig.png", "pngcairo", "fig.png"},       {"FIG.PNG", "pngcairo", "FIG.PNG"},
      {"dir/fig.svg", "svg", "dir/fig.svg"},    {"fig.pdf", "pdfcairo", "fig.pdf"},
      {"Fellwick", "pngcairo", "Fellwick.png"},  // no extension: PNG, as Matplotlib saves it
  };
  for (const Case& c : cases) {
    const plot::Target t = plot::file_target(c.path, 180);
    EXPECT_EQ(t.terminal, c.terminal) << c.path;
    EXPECT_EQ(t.output, c.output) << c.path;
    EXPECT_EQ(t.dpi, 180);
  }
  EXPECT_THROW(plot::file_target("fig.jpg", 100), support::ValueError);

  plot::Figure fig = plot::subplots({.figsize = {9, 5.5}});
  EXPECT_THAT(fig.script(plot::file_target("x.png", 180)), HasSubstr("size 1620,990 "));
  EXPECT_THAT(
      fig.script(plot::file_target("x.pdf", 180)),
      HasSubstr("set terminal pdfcairo size 9.0000in,5.5000in enhanced font 'DejaVu Sans,15.00'"));
  // A window: Matplotlib's figure dpi of 100, and the script waits for the window to close.
  const std::string window = fig.script({"qt"});
  EXPECT_THAT(window, HasSubstr("set terminal qt size 900,550 "));
  EXPECT_THAT(window, HasSubstr("pause mouse close\n"));
  EXPECT_THAT(window, Not(HasSubstr("set output")));
}

TEST(PlotScript, QuotesInTextsAreEscapedForGnuplot) {
  plot::Figure fig;
  fig.panel(0).set_title("it's {x}_1");
  EXPECT_THAT(fig.script(plot::file_target("q.png", 100)),
              HasSubstr("set label 1 'it''s \\{x\\}\\_1' at screen "));
}

TEST(PlotModel, RejectsBadCallsWithMatplotlibsErrors) {
  const std::vector<double> three{1, 2, 3}, two{1, 2};
  plot::Figure fig;
  plot::Axes& ax = fig.panel(0);
  EXPECT_THROW(ax.plot(three, two), support::ValueError);
  EXPECT_THROW(ax.plot(three, three, "q-"), support::ValueError);
  EXPECT_THROW(ax.plot(three, three, {.color = "notacolour"}), support::ValueError);
  EXPECT_THROW(ax.plot(three, three, {.linestyle = "~"}), support::ValueError);
  EXPECT_THROW(ax.plot(three, three, {.alpha = 1.5}), support::ValueError);
  EXPECT_THROW(ax.set_ylim(NAN, 1), support::ValueError);
  EXPECT_THROW(ax.set_xlim(0, INFINITY), support::ValueError);
  EXPECT_THROW(ax.set_yscale("symlog"), support::ValueError);
  EXPECT_THROW(ax.legend({.loc = "top"}), support::ValueError);
  EXPECT_THROW(ax.grid(true, {.which = "all"}), support::ValueError);
  EXPECT_THROW(fig.panel(1), std::out_of_range);
  EXPECT_THROW(plot::subplots({.nrows = 2, .height_ratios = {1}}), support::ValueError);
  EXPECT_THROW(plot::subplots({.nrows = 0}), support::ValueError);
  EXPECT_THROW(plot::subplots({.figsize = {0, 4}}), support::ValueError);
  EXPECT_THROW(plot::subplots({.layout = "grid"}), support::ValueError);
  ax.twinx();
  EXPECT_THROW(ax.twinx(), std::logic_error);
}

TEST(PlotModel, AxesStayValidWhenTheFigureMoves) {
  plot::Figure fig;
  plot::Axes& ax = fig.panel(0);
  plot::Figure moved = std::move(fig);
  ax.set_title("after the move");
  EXPECT_EQ(&moved.gca(), &ax);
  EXPECT_THAT(moved.script(plot::file_target("m.png", 100)), HasSubstr("'after the move'"));
}

}  // namespace
