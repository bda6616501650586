#pragma once
// A panel as the layout settles it and the script writer draws it: the view of each of its axes
// (limits, scale, ticks) and its rectangle in the figure, with Matplotlib's sizes of the
// decorations around it, which both of them need.
#include <vector>

#include "support/plot/model.hpp"
#include "support/plot/ticks.hpp"

namespace support::plot::detail {

// Matplotlib's rc defaults, in points unless noted.
inline constexpr double font_pt = 10.0;      // font.size; tick and axis labels, legend
inline constexpr double title_pt = 12.0;     // axes.titlesize "large"
inline constexpr double line_height = 1.17;  // text height per font size (DejaVu ascent+descent)
inline constexpr double tick_length = 3.5;   // xtick.major.size
inline constexpr double tick_pad = 3.5;      // xtick.major.pad
inline constexpr double label_pad = 4.0;     // axes.labelpad
inline constexpr double title_pad = 6.0;     // axes.titlepad
// Figure sizes are in inches; the layout works in points.
inline constexpr double points_per_inch = 72.0;

// The height of a line of text of `pt` points.
constexpr double text_height(double pt) { return line_height * pt; }

struct AxisView {
  double v0 = 0, v1 = 1;  // in drawing order (v0 > v1: inverted)
  bool log = false;
  std::vector<Tick> ticks{};

  // Position of a data value as a fraction of the axis, NaN when it cannot be drawn.
  double fraction(double v) const;
  // The widest tick label, in units of the font size.
  double max_label_em() const;
};

struct Rect {
  double left = 0, right = 1, bottom = 0, top = 1;  // figure fractions
};

// Room a panel's decorations need outside its axes, in points.
struct Margins {
  double left = 0, right = 0, bottom = 0, top = 0;
};

struct PanelView {
  const AxesState* host = nullptr;
  const AxesState* twin = nullptr;
  AxisView x, y, y2;
  bool x_ticklabels = true;
  Rect rect;
  double width_pt = 0, height_pt = 0;
};

}  // namespace support::plot::detail
