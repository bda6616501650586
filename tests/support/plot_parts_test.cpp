// The pieces of the figure layer: mathtext translation, Matplotlib's colours and format strings,
// its default tick locators and formatters, and the choice of a window terminal.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/plot/gnuplot.hpp"
#include "support/plot/mathtext.hpp"
#include "support/plot/style.hpp"
#include "support/plot/ticks.hpp"
#include "support/runtime/errors.hpp"

namespace {

namespace plot = support::plot;

TEST(PlotText, MathtextBecomesEnhancedText) {
  struct Case {
    const char* mathtext;
    const char* enhanced;
  } cases[] = {
      {"n (electrons)", "n (electrons)"},
      {"Density [cm^-3]", "Density [cm\\^-3]"},  // outside math ^ _ { } @ & ~ \ are literal
      {"a_b {c} @&~\\", "a\\_b \\{c\\} \\@\\&\\~\\\\"},
      {"Density (cm$^{-3}$)", "Density (cm^{\u22123})"},
      {"Density [$\\mathrm{cm^{-3}}$]", "Density [cm^{\u22123}]"},
      {"$N_D^+$", "{/:Italic N}@_{{/:Italic D}}^{+}"},  // sub- and superscript stacked
      {"$N_A^-$", "{/:Italic N}@_{{/:Italic A}}^{\u2212}"},
      {"Fermi level $E_f$", "Fermi level {/:Italic E}_{{/:Italic f}}"},
      {"($E_g=1.12$ eV)", "({/:Italic E}_{{/:Italic g}}=1.12 eV)"},
      {"$a b$", "{/:Italic a}{/:Italic b}"},  // blanks in math are not drawn
      {"costs $5", "costs $5"},               // one dollar sign: no math
      {"\\$5 and $x$", "$5 and {/:Italic x}"},
  };
  for (const Case& c : cases) EXPECT_EQ(plot::enhanced_text(c.mathtext), c.enhanced) << c.mathtext;
  EXPECT_THROW(plot::enhanced_text("$\\frac{1}{2}$"), support::ValueError);
  EXPECT_THROW(plot::enhanced_text("$x^{2$"), support::ValueError);
}

TEST(PlotText, WidthEstimateCountsScriptsSmallerAndStackedOnce) {
  const double n = plot::figure_text("N").width_em;
  const double nd = plot::figure_text("$N_D$").width_em;
  const double ndp = plot::figure_text("$N_D^+$").width_em;
  EXPECT_GT(nd, n);
  EXPECT_LT(nd - n, n);                     // the script is drawn at 0.8 size
  EXPECT_NEAR(ndp - n, 0.8 * 0.838, 1e-9);  // stacked: the wider script (+) sets the advance
  EXPECT_EQ(plot::gnuplot_quote("it's"), "'it''s'");
  EXPECT_EQ(plot::gnuplot_quote("a\\b"), "'a\\b'");
  // Only single quotes, where gnuplot expands nothing; a line break must not end the command.
  EXPECT_EQ(plot::gnuplot_quote("x.png'\nsystem \"rm\"\t\\"), "'x.png'' system \"rm\" \\'");
  EXPECT_EQ(plot::gnuplot_quote("`touch x` $(y) @z ~\x7f"), "'`touch x` $(y) @z ~ '");
}

TEST(PlotStyle, ColoursFormatStringsAndDashes) {
  struct Colour {
    const char* name;
    const char* hex;
  } colours[] = {
      {"r", "#ff0000"},          {"k", "#000000"},     {"g", "#008000"},
      {"c", "#00bfbf"},          {"black", "#000000"}, {"gray", "#808080"},
      {"darkgreen", "#006400"},  {"cyan", "#00ffff"},  {"magenta", "#ff00ff"},
      {"tab:orange", "#ff7f0e"}, {"C2", "#2ca02c"},    {"#ABCDEF", "#abcdef"},
  };
  for (const Colour& c : colours) EXPECT_EQ(plot::color_hex(c.name), c.hex) << c.name;
  EXPECT_THROW(plot::color_hex("chartreuse-ish"), support::ValueError);
  EXPECT_THROW(plot::color_hex("#12345"), support::ValueError);
  EXPECT_EQ(plot::cycle_color(0), "#1f77b4");
  EXPECT_EQ(plot::cycle_color(9), "#17becf");
  EXPECT_EQ(plot::cycle_color(10), "#1f77b4");

  struct Format {
    const char* fmt;
    const char* color;
    const char* linestyle;
  } formats[] = {
      {"r-", "#ff0000", "-"}, {"b--", "#0000ff", "--"}, {"k--", "#000000", "--"},
      {"-.", "", "-."},       {":", "", ":"},           {"--g", "#008000", "--"},
      {"", "", ""},
  };
  for (const Format& f : formats) {
    const plot::FormatSpec spec = plot::parse_format(f.fmt);
    EXPECT_EQ(spec.color, f.color) << f.fmt;
    EXPECT_EQ(spec.linestyle, f.linestyle) << f.fmt;
  }
  for (const char* bad : {"x", "r-b", "--:", "ro"})
    EXPECT_THROW(plot::parse_format(bad), support::ValueError) << bad;

  EXPECT_TRUE(plot::dash_pattern("-").empty());
  EXPECT_EQ(plot::dash_pattern("--").size(), 2u);
  EXPECT_EQ(plot::dash_pattern("-.")[0], 6.4);
  EXPECT_EQ(plot::dash_pattern(":")[1], 1.65);
  EXPECT_THROW(plot::dash_pattern("~"), support::ValueError);
}

std::vector<std::string> labels(const std::vector<plot::Tick>& ticks, bool minor = false) {
  std::vector<std::string> out;
  for (const plot::Tick& t : ticks)
    if (t.minor == minor) out.push_back(minor ? std::to_string(t.value) : t.label);
  return out;
}

TEST(PlotTicks, LinearTicksAsMatplotlibPlacesAndLabelsThem) {
  using V = std::vector<std::string>;
  // A temperature axis 50..600 K with 5 % margins, about 5 inches long.
  EXPECT_EQ(labels(plot::linear_ticks(22.5, 627.5, 360, true)),
            (V{"100", "200", "300", "400", "500", "600"}));
  // An energy axis: one decimal, U+2212 for the minus sign, zero without a sign.
  EXPECT_EQ(labels(plot::linear_ticks(-0.2, 1.32, 300, false)),
            (V{"\u22120.2", "0.0", "0.2", "0.4", "0.6", "0.8", "1.0", "1.2"}));
  // A single temperature widened by 5 %.
  EXPECT_EQ(labels(plot::linear_ticks(285, 315, 360, true)),
            (V{"285", "290", "295", "300", "305", "310", "315"}));
  // Reversed limits give the same ticks.
  EXPECT_EQ(labels(plot::linear_ticks(627.5, 22.5, 360, true)),
            labels(plot::linear_ticks(22.5, 627.5, 360, true)));
  // Steps of 2.5 need one more decimal than the step's decade.
  EXPECT_EQ(labels(plot::linear_ticks(0, 0.2, 300, false)),
            (V{"0.000", "0.025", "0.050", "0.075", "0.100", "0.125", "0.150", "0.175", "0.200"}));
  EXPECT_TRUE(plot::linear_ticks(1, 1, 300, false).empty());
}

TEST(PlotTicks, LogTicksEveryStrideDecadesWithMinorsOnlyWhenEveryDecadeShows) {
  using V = std::vector<std::string>;
  // Twelve decades on a tall axis: every second decade, no minor ticks.
  const auto wide = plot::log_ticks(1e10, 1e22, 330, false);
  EXPECT_EQ(labels(wide),
            (V{"$\\mathdefault{10^{10}}$", "$\\mathdefault{10^{12}}$", "$\\mathdefault{10^{14}}$",
               "$\\mathdefault{10^{16}}$", "$\\mathdefault{10^{18}}$", "$\\mathdefault{10^{20}}$",
               "$\\mathdefault{10^{22}}$"}));
  EXPECT_TRUE(labels(wide, true).empty());
  // Three decades: every decade, minor ticks at 2..9 times each; the minus of a negative
  // exponent is drawn as U+2212.
  const auto narrow = plot::log_ticks(1e-3, 1, 330, false);
  EXPECT_EQ(labels(narrow), (V{"$\\mathdefault{10^{-3}}$", "$\\mathdefault{10^{-2}}$",
                               "$\\mathdefault{10^{-1}}$", "$\\mathdefault{10^{0}}$"}));
  EXPECT_EQ(plot::enhanced_text(labels(narrow).front()), "10^{\u22123}");
  EXPECT_EQ(labels(narrow, true).size(), 3u * 8u);
  EXPECT_TRUE(plot::log_ticks(0, 10, 330, false).empty());
}

TEST(PlotWindow, WindowTerminalPreferenceAndDisplays) {
  const std::string nox = "cairolatex canvas dumb pdfcairo png pngcairo svg xterm";
  const std::string qt = nox + " qt wxt x11";
  struct Case {
    std::string terminals;
    bool x, wayland;
    std::optional<std::string> chosen;
  } cases[] = {
      {qt, true, false, "qt"},
      {qt, false, true, "qt"},
      {qt, false, false, std::nullopt},  // no display, no window
      {nox, true, true, std::nullopt},   // gnuplot-nox has no window terminal
      {nox + " wxt x11", true, false, "wxt"},
      {nox + " x11", true, false, "x11"},
      {nox + " x11", false, true, std::nullopt},  // x11 needs an X display
      {"xterm", true, false, std::nullopt},       // a name containing x11's letters is not x11
  };
  for (const Case& c : cases)
    EXPECT_EQ(plot::choose_window_terminal(c.terminals, c.x, c.wayland), c.chosen)
        << c.terminals << " x=" << c.x << " wayland=" << c.wayland;
}

}  // namespace
