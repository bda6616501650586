// Axis limits: limits set equal at both ends, the x axis that sharex makes one for all panels,
// and an x axis with horizontal lines only (one panel's autoscaling is checked on its script in
// plot_script_test.cpp).
#include <utility>

#include <gtest/gtest.h>

#include "support/plot/limits.hpp"
#include "support/plot/model.hpp"

namespace {

using namespace support::plot::detail;

void expect_limits(std::pair<double, double> got, std::pair<double, double> expected) {
  EXPECT_DOUBLE_EQ(got.first, expected.first);
  EXPECT_DOUBLE_EQ(got.second, expected.second);
}

// set_ylim(v, v): Matplotlib warns and widens the view as the axis's locator makes it
// non-singular: mtransforms.nonsingular (5 % of the value either way, (-0.05, 0.05) at zero) on
// a linear axis, the decades strictly below and above on a log axis (LogLocator.nonsingular);
// values and warning as Matplotlib 3.6 prints them.
TEST(PlotLimits, IdenticalLimitsWarnAndWidenAsTheLocatorDoes) {
  struct Case {
    double value;
    bool log;
    std::pair<double, double> expected;
  } cases[] = {
      {5, false, {4.75, 5.25}}, {-2, false, {-2.1, -1.9}}, {0, false, {-0.05, 0.05}},
      {1e5, true, {1e4, 1e6}},  {3e5, true, {1e5, 1e6}},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    AxesState a;
    a.ylog = c.log;
    a.ylim = std::pair{c.value, c.value};
    SCOPED_TRACE(c.value);
    expect_limits(y_limits(a), c.expected);
  }
  // Python's default filter shows a warning once per place and text.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "UserWarning: Attempting to set identical low and high ylims makes transformation "
            "singular; automatically expanding.\n");
}

// Two panels, the upper with a twin: x from 0 to 10 on the upper panel's own lines, 20 to 30 on
// its twin's, 40 to 60 below. Shared, every panel spans the union with 5 % margins, and the last
// panel that set limits gives them to all; otherwise each panel has its own and its twin's lines
// (limits as Matplotlib 3.6 prints them).
TEST(PlotLimits, SharedXSpansEveryPanelAndTheLastLimitsSet) {
  FigureState fig;
  fig.options.nrows = 2;
  AxesState& upper = fig.states.emplace_back();
  AxesState& lower = fig.states.emplace_back();
  AxesState& twin = fig.states.emplace_back();
  upper.twin = &twin;
  twin.host = &upper;
  upper.lines.push_back({.x = {0, 10}, .y = {1, 2}});
  twin.lines.push_back({.x = {20, 30}, .y = {1, 2}});
  lower.lines.push_back({.x = {40, 60}, .y = {1, 2}});

  const std::pair<double, double> own_upper{-1.5, 31.5}, own_lower{39, 61}, all{-3, 63};
  expect_limits(x_limits(fig, 0), own_upper);
  expect_limits(x_limits(fig, 1), own_lower);
  fig.options.sharex = true;
  expect_limits(x_limits(fig, 0), all);
  expect_limits(x_limits(fig, 1), all);

  upper.xlim = std::pair{5.0, 15.0};
  lower.xlim = std::pair{50.0, 45.0};  // inverted stays inverted
  const std::pair<double, double> lower_set{50, 45};
  expect_limits(x_limits(fig, 0), lower_set);
  expect_limits(x_limits(fig, 1), lower_set);
  fig.options.sharex = false;
  expect_limits(x_limits(fig, 0), std::pair(5.0, 15.0));
}

// An axhline spans the x axis in axes units: a panel with only horizontal lines keeps x at
// (0, 1), unless a shared panel has plotted data (as in Matplotlib 3.6).
TEST(PlotLimits, HorizontalLinesAloneLeaveTheDefaultX) {
  FigureState fig;
  fig.options.nrows = 2;
  AxesState& upper = fig.states.emplace_back();
  AxesState& lower = fig.states.emplace_back();
  upper.lines.push_back({.horizontal = true, .level = 3});
  lower.lines.push_back({.x = {2, 4}, .y = {1, 1}});
  expect_limits(x_limits(fig, 0), std::pair(0.0, 1.0));
  fig.options.sharex = true;
  expect_limits(x_limits(fig, 0), std::pair(1.9, 4.1));
}

}  // namespace
