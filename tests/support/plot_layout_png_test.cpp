// Layout rules of Matplotlib seen in the PNG that gnuplot draws: where a horizontal line lies,
// the size of a legend's box, where the ticks of an axis without a range fall. The expected
// figures come from Matplotlib 3.6 drawing the same calls at 100 dpi.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/plot/figure.hpp"
#include "support/plot/gnuplot.hpp"
#include "tests/common/png_pixels.hpp"

namespace {

namespace fs = std::filesystem;
namespace plot = support::plot;
using png_pixels::Image;

// Pixels of antialiased lines are within this much of their colour in each channel.
constexpr int colour_slack = 40;
// Legends and lines found in pixels are within this many pixels of Matplotlib's figures.
constexpr double pixel_slack = 4;

bool near(const std::uint8_t* p, int r, int g, int b, int slack = colour_slack) {
  return std::abs(p[0] - r) <= slack && std::abs(p[1] - g) <= slack && std::abs(p[2] - b) <= slack;
}

Image draw(const plot::Figure& fig, const std::string& name) {
  const fs::path path = fs::temp_directory_path() / ("suite_layout_" + name + ".png");
  fig.savefig(path, 100);
  Image img = png_pixels::read(path);
  fs::remove(path);
  EXPECT_GT(img.width, 0u) << "no PNG drawn for " << name;
  return img;
}

// The axes' frame: the first and last rows and columns that are black over half the figure.
struct Frame {
  std::size_t left = 0, right = 0, top = 0, bottom = 0;
};

Frame frame_of(const Image& img) {
  Frame f{img.width, 0, img.height, 0};
  for (std::size_t y = 0; y < img.height; ++y) {
    std::size_t dark = 0;
    for (std::size_t x = 0; x < img.width; ++x) dark += near(img.at(x, y), 0, 0, 0);
    if (2 * dark > img.width) {
      f.top = std::min(f.top, y);
      f.bottom = std::max(f.bottom, y);
    }
  }
  for (std::size_t x = 0; x < img.width; ++x) {
    std::size_t dark = 0;
    for (std::size_t y = 0; y < img.height; ++y) dark += near(img.at(x, y), 0, 0, 0);
    if (2 * dark > img.height) {
      f.left = std::min(f.left, x);
      f.right = std::max(f.right, x);
    }
  }
  return f;
}

// Horizontal runs of a legend's frame colour (#cccccc at alpha 0.8 over white) longer than
// `min_length`: the top and bottom edges of each legend box.
struct EdgeRun {
  std::size_t y, x0, x1;
};

std::vector<EdgeRun> frame_runs(const Image& img, std::size_t min_length) {
  std::vector<EdgeRun> runs;
  for (std::size_t y = 0; y < img.height; ++y) {
    std::size_t start = 0, length = 0;
    for (std::size_t x = 0; x <= img.width; ++x) {
      const bool on = x < img.width && near(img.at(x, y), 214, 214, 214, 6);
      if (on) {
        if (length++ == 0) start = x;
        continue;
      }
      if (length > min_length) runs.push_back({y, start, x - 1});
      length = 0;
    }
  }
  return runs;
}

// The legend of Matplotlib's box is as wide as its longest entry plus its pads, and each row as
// high as its text: rows with sub- and superscripts are higher.
TEST(PlotLayoutPng, LegendBoxesHaveMatplotlibsSize) {
  if (!plot::gnuplot_terminals()) GTEST_SKIP() << "gnuplot is not installed";
  const std::vector<double> T{50, 600}, high{1e21, 1e21}, ef{-0.1, -0.1};
  plot::Figure fig = plot::subplots({.figsize = {6, 6}});
  plot::Axes& ax1 = fig.panel(0);
  ax1.semilogy(T, high, "r-", {.label = "n (electrons)"});
  ax1.semilogy(T, high, "b-", {.label = "p (holes)"});
  ax1.semilogy(T, high, "r--", {.label = "$N_D^+$ (ionized donors)"});
  ax1.semilogy(T, high, "b--", {.label = "$N_A^-$ (ionized acceptors)"});
  ax1.set_ylim(1e10, 1e22);
  ax1.legend({.loc = "upper left"});
  plot::Axes& ax2 = ax1.twinx();
  ax2.plot(T, ef, "g-", {.label = "$E_f$"});
  ax2.axhline(-0.1, {.color = "g", .label = "$E_c$"});
  ax2.axhline(-0.1, {.color = "g", .label = "$E_v$"});
  ax2.set_ylim(-0.2, 1.32);
  ax2.legend({.loc = "upper right"});
  fig.tight_layout();
  const Image img = draw(fig, "legends");
  // Top and bottom edges of the two boxes; Matplotlib's boxes (width x height in pixels):
  // 211.8 x 100.2 upper left, 66.7 x 74.2 upper right.
  const std::vector<EdgeRun> runs = frame_runs(img, 40);
  struct Box {
    double width, height;
    bool left;
  } boxes[] = {{211.8, 100.2, true}, {66.7, 74.2, false}};
  for (const Box& b : boxes) {
    std::vector<EdgeRun> edges;
    for (const EdgeRun& r : runs)
      if ((r.x0 < img.width / 2) == b.left) edges.push_back(r);
    ASSERT_GE(edges.size(), 2u) << (b.left ? "left" : "right");
    EXPECT_NEAR(double(edges.front().x1 - edges.front().x0 + 1), b.width, pixel_slack);
    EXPECT_NEAR(double(edges.back().y - edges.front().y + 1), b.height, pixel_slack);
  }
}

// Ne_T_sol's twin axis: the Fermi level from 1.08 to 0 eV, then the band edges at 0 and 1.12 eV.
// The second lies inside the view of the moment, which stays (-0.054, 1.134): the dash-dot line
// runs 1.2 % of the axes below its top (at 1.176 eV it would be 4.8 %).
TEST(PlotLayoutPng, AxhlineInsideTheViewLeavesTheLimits) {
  if (!plot::gnuplot_terminals()) GTEST_SKIP() << "gnuplot is not installed";
  const std::vector<double> T{50, 600}, ef{1.08, 0.0};
  plot::Figure fig = plot::subplots({.figsize = {9, 5.5}, .layout = "constrained"});
  plot::Axes& energy = fig.panel(0).twinx();
  energy.plot(T, ef, "b-");
  energy.axhline(0, {.color = "gray", .linestyle = ":"});
  energy.axhline(1.12, {.color = "gray"});
  const Image img = draw(fig, "axhline");
  const Frame f = frame_of(img);
  ASSERT_LT(f.top + 100, f.bottom);
  std::size_t line = 0;
  for (std::size_t y = f.top + 1; y < f.bottom && line == 0; ++y) {
    std::size_t grey = 0;
    for (std::size_t x = f.left; x < f.right; ++x) grey += near(img.at(x, y), 128, 128, 128);
    if (2 * grey > f.right - f.left) line = y;
  }
  const double height = double(f.bottom - f.top);
  EXPECT_NEAR(double(line - f.top), (1.134 - 1.12) / (1.134 + 0.054) * height, pixel_slack);
}

// An x range of one value is widened by 5 % of it and then by the margins (283.5 ... 316.5 for
// 300, ticks from 285); without finite data, -0.055 ... 0.055 (ticks from -0.04). No tick falls
// on a corner of the axes.
TEST(PlotLayoutPng, DegenerateAndEmptyRangesKeepTicksOffTheCorners) {
  if (!plot::gnuplot_terminals()) GTEST_SKIP() << "gnuplot is not installed";
  struct Case {
    const char* name;
    std::vector<double> x, y;
    double first_tick;  // as a fraction of the axes' width
  } cases[] = {
      {"single", {300, 300}, {1, 2}, (285 - 283.5) / 33.0},
      {"empty", {1, 2}, {NAN, NAN}, (-0.04 + 0.055) / 0.11},
  };
  for (const Case& c : cases) {
    plot::Figure fig;
    fig.panel(0).plot(c.x, c.y, "b-");
    const Image img = draw(fig, c.name);
    const Frame f = frame_of(img);
    // The tick marks point out of the axes: the first dark pixel a little below the frame.
    const std::size_t y = f.bottom + 2;
    std::size_t tick = f.left;
    while (tick < f.right && !near(img.at(tick, y), 0, 0, 0)) ++tick;
    EXPECT_NEAR(double(tick - f.left), c.first_tick * double(f.right - f.left), pixel_slack)
        << c.name;
  }
}

}  // namespace
