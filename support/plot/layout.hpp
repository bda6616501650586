#pragma once
// The figure's panels laid out as Matplotlib's layout engines place them: the limits and ticks
// of every axis and the rectangle of every panel, in figure fractions.
#include <vector>

#include "support/plot/model.hpp"
#include "support/plot/view.hpp"

namespace support::plot::detail {

// One view per panel, top to bottom. Without a layout engine the panels take
// figure.subplot.* fractions of the figure; with "tight" or "constrained" the decorations of
// every panel (tick labels, axis labels, title, a legend anchored outside the axes) are fitted
// inside the figure with the engine's pads. The ticks depend on the panel's size and the
// margins on the tick labels: the layout is settled in a few passes from the default box.
std::vector<PanelView> lay_out(const FigureState& figure);

}  // namespace support::plot::detail
