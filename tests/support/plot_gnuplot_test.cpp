// Figures drawn by the real gnuplot (written files, their sizes, the failures) and the process
// handling seen through stand-ins for it.
#include <chrono>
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

#include "support/plot/figure.hpp"
#include "support/plot/gnuplot.hpp"
#include "support/runtime/errors.hpp"
#include "tests/common/expect_throw.hpp"
#include "tests/common/png_size.hpp"
#include "tests/common/run_executable.hpp"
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
           ("plot_gnuplot_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  static plot::Figure two_panels() {
    const std::vector<double> T{50, 325, 600}, n{1e16, 1e17, 1e17}, ef{0.9, 0.7, 0.5};
    plot::Figure fig =
        plot::subplots({.nrows = 2, .figsize = {8, 9}, .sharex = true, .height_ratios = {2, 1}});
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
  EXPECT_EQ(png_size::of(dir_ / "Fellwick.png"),
            (std::pair<std::uint32_t, std::uint32_t>{1200, 1350}));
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

TEST_F(PlotGnuplot, UnwritablePathIsPythonsErrorAndWritesNothingToStdout) {
  const plot::Figure fig = two_panels();
  const fs::path bad = dir_ / "missing" / "fig.png";
  testing::internal::CaptureStdout();
  EXPECT_THROW_MSG(fig.savefig(bad, 150), support::FileNotFoundError,
                   "[Errno 2] No such file or directory: '" + bad.string() + "'");
  // gnuplot draws on its standard output, which is ours to read, never the program's.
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

TEST_F(PlotGnuplot, ShowWithoutAWindowWarnsOnceAndReturns) {
  const plot::Figure fig = two_panels();
  testing::internal::CaptureStderr();
  {
    ScopedEnv display("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt);
    EXPECT_NO_THROW(fig.show());  // no display: nothing to open, nothing to wait for
    EXPECT_NO_THROW(fig.show());  // the same warning is not repeated
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "UserWarning: the figure cannot be shown: no display\n");
  plot::Figure closed = two_panels();
  closed.close();
  ScopedEnv display("DISPLAY", ":99");
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(closed.show());  // a closed figure is not shown, and nothing is said
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  if (plot::choose_window_terminal(*plot::gnuplot_terminals(), true, false))
    GTEST_SKIP() << "this gnuplot has a window terminal; a fake display would be tried";
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(fig.show());  // gnuplot without window terminals: nothing to open
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "UserWarning: the figure cannot be shown: gnuplot has no window terminal "
            "(install gnuplot-qt)\n");
}

// A stand-in gnuplot (a shell script) first on PATH for one test.
class StandInGnuplot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("stand_in_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  ScopedEnv path_to(const std::string& body) {
    std::ofstream(dir_ / "gnuplot") << "#!/bin/sh\n" << body;
    fs::permissions(dir_ / "gnuplot", fs::perms::owner_all);
    return ScopedEnv("PATH", (dir_.string() + ":/usr/bin:/bin").c_str());
  }
  fs::path dir_;
};

TEST_F(StandInGnuplot, OutputLargerThanAPipeComesBackWhileTheScriptIsWritten) {
  // Both directions at once: a script and an image far beyond a pipe's buffer.
  const ScopedEnv path = path_to("head -c 1000000 /dev/zero\ncat >/dev/null\necho done >&2\n");
  const plot::GnuplotRun run = plot::run_gnuplot(std::string(1 << 20, '#'), 30);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.size(), 1000000u);
  EXPECT_EQ(run.errors, "done\n");
}

TEST_F(StandInGnuplot, DeadlineEndsTheGroupUnlessTheWindowIsOpen) {
  const ScopedEnv path = path_to(
      "sleep 30 &\necho $! > \"$0.child\"\n"
      "echo '" +
      std::string(plot::window_open_line) + "'\nwait\n");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW_MSG(plot::run_gnuplot("plot x\n", 0.25), support::RuntimeError,
                   "gnuplot did not finish within 0.25 s");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1250));
  pid_t child = 0;
  std::ifstream(dir_ / "gnuplot.child") >> child;
  ASSERT_GT(child, 0);
  // Its child was in its group and is ended with it.
  EXPECT_TRUE(run_executable::ended(child));

  // A window that says it is open is waited for as long as it stays: here one second.
  const ScopedEnv window = path_to("cat >/dev/null\necho '" + std::string(plot::window_open_line) +
                                   "'\nsleep 1\nexit 3\n");
  const auto shown = std::chrono::steady_clock::now();
  EXPECT_EQ(plot::run_gnuplot("pause mouse close\n", 0.25, plot::GnuplotWait::window_open).status,
            3);
  EXPECT_GE(std::chrono::steady_clock::now() - shown, std::chrono::seconds(1));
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
