#pragma once
// A figure model drawn as one gnuplot script: limits and ticks as Matplotlib chooses them, its
// layout engines and legends, in the units of the chosen gnuplot terminal.
#include <string>
#include <string_view>

#include "support/plot.hpp"
#include "support/plot_model.hpp"

namespace support::plot::detail {

std::string render_script(const FigureState& figure, const Target& target);

// ValueError unless `loc` is one of Matplotlib's legend locations ("best" included).
void check_legend_location(std::string_view loc);

}  // namespace support::plot::detail
