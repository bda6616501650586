#pragma once
// The figure model behind Figure and Axes: what the Matplotlib-style calls recorded, kept for the
// renderer. Internal to the figure layer.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/plot/figure.hpp"

namespace support::plot::detail {

struct Line {
  std::vector<double> x{}, y{};
  bool horizontal = false;  // axhline: y = level across the axes
  double level = 0;
  std::string color{};      // "#rrggbb"
  std::string linestyle{};  // "-", "--", "-." or ":"
  double linewidth = 1.5;
  double alpha = 1.0;
  std::string label{};
};

struct Legend {
  std::vector<LegendHandle> handles;
  LegendOptions options;
};

struct AxesState {
  std::size_t panel = 0;
  AxesState* host = nullptr;  // set on a twin: the panel it shares its x axis with
  AxesState* twin = nullptr;  // set on a panel that has a twin
  std::vector<Line> lines;
  std::size_t cycle = 0;  // next colour of the default cycle
  std::string xlabel, ylabel, title;
  std::string xlabel_color, ylabel_color;
  bool ylog = false;
  std::optional<std::pair<double, double>> xlim, ylim;
  // The y view as Matplotlib keeps it between calls: the limits last autoscaled, and whether a
  // call (plot, set_yscale, an axhline outside them) asked for them to be autoscaled again.
  std::optional<std::pair<double, double>> y_view;
  bool y_view_stale = false;
  bool grid = false;
  GridOptions grid_options;
  std::optional<Legend> legend;
};

struct FigureState {
  SubplotsOptions options;
  std::deque<AxesState> states;  // a deque: references stay valid as axes are added
  std::deque<Axes> axes;
  std::size_t current = 0;
  bool closed = false;
};

}  // namespace support::plot::detail
