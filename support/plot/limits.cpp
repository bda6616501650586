#include "support/plot/limits.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "support/runtime/warn.hpp"

namespace support::plot::detail {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

constexpr double autoscale_margin = 0.05;  // axes.xmargin / axes.ymargin
constexpr double nonsingular_expander = 0.05;

struct Extent {
  double lo = inf, hi = -inf;
  void add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool empty() const { return !(lo <= hi); }
};

// A point counts in the autoscaling when both coordinates are finite and, on a log axis,
// positive (Matplotlib's minpos).
bool drawable(double x, double y, bool ylog) {
  return std::isfinite(x) && std::isfinite(y) && (!ylog || y > 0);
}

// Adds the x values of the axes' plotted lines; whether it has any such line.
bool add_x_extent(const AxesState& a, Extent& e) {
  bool plotted = false;
  for (const Line& l : a.lines) {
    if (l.horizontal) continue;
    plotted = true;
    for (std::size_t i = 0; i < l.x.size(); ++i)
      if (std::isfinite(l.x[i]) && std::isfinite(l.y[i])) e.add(l.x[i]);
  }
  return plotted;
}

Extent y_extent(const AxesState& a) {
  Extent e;
  for (const Line& l : a.lines) {
    if (l.horizontal) {
      if (drawable(0, l.level, a.ylog)) e.add(l.level);
      continue;
    }
    for (std::size_t i = 0; i < l.x.size(); ++i)
      if (drawable(l.x[i], l.y[i], a.ylog)) e.add(l.y[i]);
  }
  return e;
}

// mtransforms.nonsingular, and LogLocator.nonsingular's widening to whole decades.
std::pair<double, double> nonsingular(double lo, double hi, bool log) {
  if (lo != hi) return {lo, hi};
  if (log) {
    const double d = std::log10(lo);
    return {std::pow(10.0, std::ceil(d) - 1), std::pow(10.0, std::floor(d) + 1)};
  }
  if (lo == 0) return {-nonsingular_expander, nonsingular_expander};
  return {lo - nonsingular_expander * std::abs(lo), hi + nonsingular_expander * std::abs(hi)};
}

// Autoscaled limits as autoscale_view makes them: the data range made non-singular (without
// finite data, the locator's default (-0.05, 0.05), or a decade on a log axis), then widened by
// 5 % on each side (in log space on a log axis).
std::pair<double, double> autoscale(Extent e, bool log) {
  const auto [lo, hi] = e.empty() ? log ? std::pair{1.0, 10.0}
                                        : std::pair{-nonsingular_expander, nonsingular_expander}
                                  : nonsingular(e.lo, e.hi, log);
  if (log) {
    const double l0 = std::log10(lo), l1 = std::log10(hi), d = (l1 - l0) * autoscale_margin;
    return {std::pow(10.0, l0 - d), std::pow(10.0, l1 + d)};
  }
  const double d = (hi - lo) * autoscale_margin;
  return {lo - d, hi + d};
}

// The y limits the axes has between calls, set_ylim aside: autoscaled from its lines when a call
// asked for it, else the last ones, (0, 1) before any.
std::pair<double, double> automatic_y(const AxesState& a) {
  if (a.y_view_stale) return autoscale(y_extent(a), a.ylog);
  return a.y_view.value_or(std::pair{0.0, 1.0});
}

// Limits set by the user, checked as set_xlim / set_ylim do when the axes are drawn.
std::pair<double, double> resolve_limits(std::optional<std::pair<double, double>> set,
                                         std::pair<double, double> automatic, bool log,
                                         std::string_view axis) {
  if (!set) return automatic;
  auto [lo, hi] = *set;
  if (log && (lo <= 0 || hi <= 0)) {
    support::warn("UserWarning", "Attempt to set non-positive " + std::string(axis) +
                                     "lim on a log-scaled axis will be ignored.");
    if (lo <= 0) lo = automatic.first;
    if (hi <= 0) hi = automatic.second;
  }
  if (lo == hi) {
    support::warn("UserWarning", "Attempting to set identical low and high " + std::string(axis) +
                                     "lims makes transformation singular; automatically "
                                     "expanding.");
    return nonsingular(lo, hi, log);
  }
  return {lo, hi};
}

// The x extent of one panel with its twin; whether either has a plotted line.
bool add_panel_x_extent(const AxesState& host, Extent& e) {
  bool plotted = add_x_extent(host, e);
  if (host.twin) plotted = add_x_extent(*host.twin, e) || plotted;
  return plotted;
}

}  // namespace

std::pair<double, double> y_view(const AxesState& a) {
  if (!a.ylim) return automatic_y(a);
  const auto [lo, hi] = *a.ylim;
  return {std::min(lo, hi), std::max(lo, hi)};
}

std::pair<double, double> x_limits(const FigureState& figure, std::size_t panel) {
  const bool shared = figure.options.sharex;
  Extent e;
  bool plotted = false;
  std::optional<std::pair<double, double>> xlim;
  // With sharex every panel counts, and the last one that set limits gives them.
  for (std::size_t i = 0; i < std::size_t(figure.options.nrows); ++i) {
    if (!shared && i != panel) continue;
    plotted = add_panel_x_extent(figure.states[i], e) || plotted;
    if (figure.states[i].xlim) xlim = figure.states[i].xlim;
  }
  return resolve_limits(xlim, plotted ? autoscale(e, false) : std::pair{0.0, 1.0}, false, "x");
}

std::pair<double, double> y_limits(const AxesState& a) {
  return resolve_limits(a.ylim, automatic_y(a), a.ylog, "y");
}

}  // namespace support::plot::detail
