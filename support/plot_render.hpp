#pragma once
// A figure model drawn as one gnuplot script: limits and ticks as Matplotlib chooses them, its
// layout engines and legends, in the units of the chosen gnuplot terminal.
#include <string>
#include <string_view>
#include <utility>

#include "support/plot.hpp"
#include "support/plot_model.hpp"

namespace support::plot::detail {

std::string render_script(const FigureState& figure, const Target& target);

// The y view limits of the axes at this point of its calls, low to high, as get_ybound returns
// them: those of set_ylim; else autoscaled from the lines so far when a call asked for it (plot,
// set_yscale, an axhline outside the view), else the last ones, (0, 1) before any.
std::pair<double, double> y_view(const AxesState& a);

// ValueError unless `loc` is one of Matplotlib's legend locations ("best" included).
void check_legend_location(std::string_view loc);

}  // namespace support::plot::detail
