#pragma once
// Legends as Matplotlib lays them out: the size of the box from its entries, where a location
// (or "best") puts it, how far an anchored one reaches outside the axes, and the settings of
// gnuplot's key that draw a box of that size.
#include <cstddef>
#include <string_view>

#include "support/plot/model.hpp"
#include "support/plot/view.hpp"

namespace support::plot::detail {

// ValueError unless `loc` is one of Matplotlib's legend locations ("best" included).
void check_legend_location(std::string_view loc);

inline const Line& handle_line(const LegendHandle& h) { return h.axes->lines.at(h.line); }

// Rows of the legend: its entries fill `ncol` columns top to bottom.
std::size_t legend_rows(const Legend& legend);

struct LegendBox {
  double width = 0, height = 0;  // points
};

// The legend box as Matplotlib lays it out: entries fill the columns top to bottom, the first
// columns one longer where they do not divide evenly; each row as high as its text, each column
// as wide as its longest text plus the handle and its pad; borderpad around it all. Without
// entries, 0 x 0.
LegendBox legend_box(const Legend& legend);

// gnuplot's key sized to that box: the extra `width` in characters, and the line `spacing` and
// extra `height` that give its height with rows of equal height.
struct KeySize {
  double width, spacing, height;
};
KeySize key_size(const Legend& legend, LegendBox box);

// Where the key of `owner`'s legend goes on its panel: the point (axes fractions) it is placed
// at, borderaxespad inside the anchor, and the fraction of the box that sits on that point
// (0 left/bottom, 0.5 centre, 1 right/top). Location "best" without an anchor is the first of
// Matplotlib's nine locations whose box covers the fewest vertices and segments of the owner's
// lines (y against `yview`).
struct KeyPosition {
  double x, y, hx, hy;
};
KeyPosition key_position(const AxesState& owner, const PanelView& view, const AxisView& yview,
                         LegendBox box);

// How far a legend anchored outside axes of w x h points reaches beyond them, in points; zero
// without an anchored legend with entries.
Margins legend_overhang(const AxesState* a, double w, double h);

// Whether the segment (x0, y0)-(x1, y1) meets the box [bx0, bx1] x [by0, by1], its edges
// included.
bool segment_hits_box(double x0, double y0, double x1, double y1, double bx0, double by0,
                      double bx1, double by1);

}  // namespace support::plot::detail
