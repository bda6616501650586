#pragma once
// Axis view limits as Matplotlib chooses them: autoscaled from the data (autoscale_view with
// 5 % margins, made non-singular first), or set by the user and checked as set_xlim / set_ylim
// check them when the axes are drawn.
#include <cstddef>
#include <utility>

#include "support/plot/model.hpp"

namespace support::plot::detail {

// The y view limits of the axes at this point of its calls, low to high, as get_ybound returns
// them: those of set_ylim; else autoscaled from the lines so far when a call asked for it (plot,
// set_yscale, an axhline outside the view), else the last ones, (0, 1) before any.
std::pair<double, double> y_view(const AxesState& a);

// The x limits of panel `panel` in drawing order (first > second: inverted), from the lines of
// the panel and its twin, or of every panel when the figure shares x; set_xlim wins (with
// sharex, the last panel that set them). Only plot asks for the x axis to be autoscaled: without
// a plotted line, (0, 1). Limits equal at both ends warn and are widened.
std::pair<double, double> x_limits(const FigureState& figure, std::size_t panel);

// The y limits of the axes in drawing order: those of set_ylim (a non-positive end of a log
// axis warns and keeps the automatic end; equal ends warn and are widened as
// mtransforms.nonsingular does, to whole decades on a log axis), else its automatic ones.
std::pair<double, double> y_limits(const AxesState& a);

}  // namespace support::plot::detail
