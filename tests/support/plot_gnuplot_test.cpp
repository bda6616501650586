// Figures drawn by the real gnuplot: written files, their sizes, and the failures.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/errors.hpp"
#include "support/plot.hpp"
#include "support/plot_gnuplot.hpp"
#include "tests/common/expect_throw.hpp"
#include "tests/common/png_size.hpp"
#include "tests/common/scoped_env.hpp"

namespace {

namespace fs = std::filesystem;
namespace plot = support::plot;
using ::testing::HasSubstr;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlotGnuplot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plot::gnuplot_terminals()) GTEST_SKIP() << "gnuplot is not installed";
    dir_ = fs::path(::testing::TempDir()) /
           ("plot_gnuplot_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  static plot::Figure two_panels() {
    const std::vector<double> T{50, 325, 600}, n{1e16, 1e17, 1e17}, ef{0.9, 0.7, 0.5};
    plot::Figure fig = plot::subplots(
        {.nrows = 2, .figsize = {8, 9}, .sharex = true, .height_ratios = {2, 1}});
    fig.panel(0).semilogy(T, n, {.label = "n (electrons)"});
    fig.panel(0).set_ylim(1e10, 1e22);
    fig.panel(0).set_ylabel("Density [cm$^{-3}$]");
    fig.panel(0).legend();
    fig.panel(1).plot(T, ef, {.label = "$E_f$"});
    fig.panel(1).axhline(0.0, {.color = "gray", .linestyle = ":", .label = "$E_v$"});
    fig.panel(1).legend();
    fig.tight_layout();
    return fig;
  }

  fs::path dir_;
};

TEST_F(PlotGnuplot, PngHasInchesTimesDpiPixels) {
  const plot::Figure fig = two_panels();
  fig.savefig(dir_ / "Fellwick.png", 150);
  EXPECT_EQ(png_size::of(dir_ / "Fellwick.png"), (std::pair<std::uint32_t, std::uint32_t>{1200, 1350}));
  plot::Figure small = plot::subplots({.figsize = {9, 5.5}});
  small.savefig(dir_ / "small.png", 180);
  EXPECT_EQ(png_size::of(dir_ / "small.png"), (std::pair<std::uint32_t, std::uint32_t>{1620, 990}));
  // No extension: a PNG, with the extension added as Matplotlib does.
  small.savefig(dir_ / "noext", 100);
  EXPECT_EQ(png_size::of(dir_ / "noext.png"), (std::pair<std::uint32_t, std::uint32_t>{900, 550}));
}

TEST_F(PlotGnuplot, OddFileNamesAreWrittenAsGiven) {
  // Quotes and a line break: the name must reach gnuplot whole, never as script text.
  const plot::Figure fig = two_panels();
  const fs::path odd = dir_ / "it's \"odd\"\nname.png";
  fig.savefig(odd, 50);
  EXPECT_EQ(png_size::of(odd), (std::pair<std::uint32_t, std::uint32_t>{400, 450}));
}

TEST_F(PlotGnuplot, VectorFormatsFollowTheExtension) {
  const plot::Figure fig = two_panels();
  fig.savefig(dir_ / "f.svg", 180);
  fig.savefig(dir_ / "f.pdf", 180);
  const std::string svg = slurp(dir_ / "f.svg"), pdf = slurp(dir_ / "f.pdf");
  EXPECT_THAT(svg, HasSubstr("<svg"));
  EXPECT_THAT(svg, HasSubstr("width=\"768\" height=\"864\""));  // 8 x 9 in at 96 px per inch
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_THAT(pdf, HasSubstr("/MediaBox [ 0 0 576 648 ]"));  // 8 x 9 in in points
}

TEST_F(PlotGnuplot, EmptyAndAllZeroSeriesStillRender) {
  const std::vector<double> none, T{50, 600}, zeros{0, 0};
  plot::Figure fig = plot::subplots({.figsize = {8, 6}});
  fig.panel(0).set_yscale("log");
  fig.panel(0).set_ylim(1e10, 1e22);
  fig.panel(0).plot(none, none, {.label = "n"});
  fig.panel(0).plot(T, zeros, {.label = "NA-"});  // clipped below the log axis
  plot::Axes& twin = fig.panel(0).twinx();
  twin.plot(none, none, "k--", {.label = "Ef"});
  fig.panel(0).legend({.loc = "upper left"});
  fig.tight_layout();
  EXPECT_NO_THROW(fig.savefig(dir_ / "empty.png", 100));
  EXPECT_EQ(png_size::of(dir_ / "empty.png").first, 800u);
}

TEST_F(PlotGnuplot, UnwritablePathIsAnErrorNamingTheFileAndWritesNothingToStdout) {
  const plot::Figure fig = two_panels();
  const fs::path bad = dir_ / "missing" / "fig.png";
  testing::internal::CaptureStdout();
  EXPECT_THROW_MSG(fig.savefig(bad, 150), support::RuntimeError, HasSubstr(bad.string()));
  // gnuplot writes the image to its standard output when it cannot open the file: that must
  // not reach ours.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(PlotGnuplot, MissingGnuplotIsAnOSErrorNamingIt) {
  const fs::path empty = dir_ / "bin";
  fs::create_directories(empty);
  ScopedEnv path("PATH", empty.string());
  const plot::Figure fig = two_panels();
  EXPECT_THROW_MSG(fig.savefig(dir_ / "x.png", 100), support::OSError, HasSubstr("gnuplot"));
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

TEST_F(PlotGnuplot, ShowReturnsAtOnceWithoutAWindow) {
  const plot::Figure fig = two_panels();
  {
    ScopedEnv display("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt);
    EXPECT_NO_THROW(fig.show());  // no display: nothing to open, nothing to wait for
  }
  plot::Figure closed = two_panels();
  closed.close();
  ScopedEnv display("DISPLAY", ":99");
  EXPECT_NO_THROW(closed.show());  // a closed figure is not shown
  if (plot::choose_window_terminal(*plot::gnuplot_terminals(), true, false))
    GTEST_SKIP() << "this gnuplot has a window terminal; a fake display would be tried";
  EXPECT_NO_THROW(fig.show());  // gnuplot without window terminals: nothing to open
}

TEST(PlotShow, OpensTheWindowTerminalAndWaitsForGnuplot) {
  // A stand-in gnuplot that has a qt terminal and records every script it is given. The test
  // runs in a fresh process, so the terminal list is asked of the stand-in, not of a cached
  // answer from the real gnuplot.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path dir = fs::path(::testing::TempDir()) / "plot_show_fake_gnuplot";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path log = dir / "scripts.log";
  {
    std::ofstream fake(dir / "gnuplot");
    fake << "#!/bin/sh\ncat >> '" << log.string() << "'\n"
         << "grep -q GPVAL_TERMINALS '" << log.string() << "' && echo 'dumb pngcairo x11 qt' >&2\n"
         << "sleep 0.2\nexit 0\n";
  }
  fs::permissions(dir / "gnuplot", fs::perms::owner_all);
  EXPECT_EXIT(
      {
        ScopedEnv path("PATH", dir.string() + ":/usr/bin:/bin");
        ScopedEnv display("DISPLAY", ":0");
        plot::Figure fig = plot::subplots({.figsize = {9, 5.5}});
        fig.show();
        const std::string scripts = slurp(log);
        const bool ok = scripts.find("print GPVAL_TERMINALS") != std::string::npos &&
                        scripts.find("set terminal qt size 900,550 ") != std::string::npos &&
                        scripts.rfind("pause mouse close\n") != std::string::npos;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  fs::remove_all(dir);
}

}  // namespace
