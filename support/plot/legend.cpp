#include "support/plot/legend.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "support/plot/mathtext.hpp"
#include "support/runtime/errors.hpp"

namespace support::plot::detail {
namespace {

// Legend geometry, in units of the font size (legend.* rc values).
constexpr double legend_borderpad = 0.4, legend_labelspacing = 0.5, legend_borderaxespad = 0.5;
constexpr double legend_handlelength = 2.0, legend_handletextpad = 0.8, legend_columnspacing = 2.0;
// gnuplot's key, measured with samplen 2 in the cairo terminals: each column is (title length +
// 4.75 + `width`) character widths of 0.645 em; the box is (rows x spacing + `height`) lines of
// 1.18 em.
constexpr double key_char_em = 0.645, key_extra_chars = 4.75, key_line_em = 1.18;

// Where a legend location puts the box: the fraction of the box that sits on the anchor
// (0 left/bottom, 0.5 centre, 1 right/top).
struct Placement {
  double hx, hy;
};

Placement placement_of(std::string_view loc) {
  if (loc == "upper right") return {1, 1};
  if (loc == "upper left") return {0, 1};
  if (loc == "lower left") return {0, 0};
  if (loc == "lower right") return {1, 0};
  if (loc == "right" || loc == "center right") return {1, 0.5};
  if (loc == "center left") return {0, 0.5};
  if (loc == "lower center") return {0.5, 0};
  if (loc == "upper center") return {0.5, 1};
  if (loc == "center") return {0.5, 0.5};
  throw ValueError("'" + std::string(loc) +
                   "' is not a valid value for loc; supported values are 'best', 'upper right', "
                   "'upper left', 'lower left', 'lower right', 'right', 'center left', 'center "
                   "right', 'lower center', 'upper center', 'center'");
}

// An anchored legend at "best" is placed by its upper right corner, as Matplotlib does.
Placement anchored_placement(std::string_view loc) {
  return loc == "best" ? Placement{1, 1} : placement_of(loc);
}

std::size_t columns(const Legend& legend) {
  return std::min(legend.handles.size(), std::size_t(std::max(1, legend.options.ncol)));
}

// The box's lower-left corner in points from the axes' lower-left corner.
std::pair<double, double> box_origin(Placement p, std::pair<double, double> anchor, LegendBox box,
                                     double w, double h) {
  const double pad = legend_borderaxespad * font_pt;
  return {anchor.first * w - p.hx * box.width + pad * (1 - 2 * p.hx),
          anchor.second * h - p.hy * box.height + pad * (1 - 2 * p.hy)};
}

// How many vertices and segments of the lines of `owner` (in points on the panel) lie in the box
// [bx0, bx1] x [by0, by1]; an axhline counts once when its level is inside the box's height.
long badness(const AxesState& owner, const PanelView& view, const AxisView& yview, double bx0,
             double by0, double bx1, double by1) {
  const double w = view.width_pt, h = view.height_pt;
  long count = 0;
  for (const Line& l : owner.lines) {
    if (l.horizontal) {
      const double y = yview.fraction(l.level) * h;
      if (y >= by0 && y <= by1) ++count;
      continue;
    }
    double px = std::numeric_limits<double>::quiet_NaN(), py = px;
    for (std::size_t i = 0; i < l.x.size(); ++i) {
      const double x = view.x.fraction(l.x[i]) * w, y = yview.fraction(l.y[i]) * h;
      if (!std::isfinite(x) || !std::isfinite(y)) {
        px = py = std::numeric_limits<double>::quiet_NaN();
        continue;
      }
      if (x >= bx0 && x <= bx1 && y >= by0 && y <= by1) ++count;
      if (std::isfinite(px) && segment_hits_box(px, py, x, y, bx0, by0, bx1, by1)) ++count;
      px = x;
      py = y;
    }
  }
  return count;
}

// Legend "best": the first of Matplotlib's nine locations (in its order) whose box covers the
// fewest vertices and segments of the lines of the legend's own axes.
std::string_view best_location(const AxesState& owner, const PanelView& view, const AxisView& yview,
                               LegendBox box) {
  static constexpr std::string_view order[] = {
      "upper right", "upper left",   "lower left",   "lower right",  "right",
      "center left", "center right", "lower center", "upper center", "center"};
  std::string_view best = order[0];
  long best_badness = std::numeric_limits<long>::max();
  for (std::string_view loc : order) {
    const Placement p = placement_of(loc);
    const auto [bx0, by0] = box_origin(p, {p.hx, p.hy}, box, view.width_pt, view.height_pt);
    const long b = badness(owner, view, yview, bx0, by0, bx0 + box.width, by0 + box.height);
    if (b == 0) return loc;
    if (b < best_badness) {
      best_badness = b;
      best = loc;
    }
  }
  return best;
}

}  // namespace

void check_legend_location(std::string_view loc) {
  if (loc != "best") (void)placement_of(loc);
}

std::size_t legend_rows(const Legend& legend) {
  const std::size_t n = legend.handles.size();
  const std::size_t ncol = std::size_t(std::max(1, legend.options.ncol));
  return (n + ncol - 1) / ncol;
}

LegendBox legend_box(const Legend& legend) {
  const std::size_t n = legend.handles.size();
  if (n == 0) return {};
  const std::size_t ncol = columns(legend);
  const std::size_t base = n / ncol, longer = n % ncol;
  double width = 2 * legend_borderpad + double(ncol - 1) * legend_columnspacing;
  double height = 0;
  std::size_t first = 0;
  for (std::size_t c = 0; c < ncol; ++c) {
    const std::size_t rows = base + (c < longer ? 1 : 0);
    double text_width = 0, column_height = double(rows - 1) * legend_labelspacing;
    for (std::size_t i = first; i < first + rows; ++i) {
      const FigureText t = figure_text(handle_line(legend.handles[i]).label);
      text_width = std::max(text_width, t.width_em);
      column_height += t.height_em;
    }
    width += legend_handlelength + legend_handletextpad + text_width;
    height = std::max(height, column_height);
    first += rows;
  }
  return {width * font_pt, (height + 2 * legend_borderpad) * font_pt};
}

KeySize key_size(const Legend& legend, LegendBox box) {
  const std::size_t ncol = columns(legend);
  std::size_t glyphs = 0;
  for (const LegendHandle& h : legend.handles)
    glyphs = std::max(glyphs, figure_text(handle_line(h).label).glyphs);
  const double rows = double(legend_rows(legend));
  const double column_chars = box.width / font_pt / key_char_em / double(ncol);
  const double rows_em = box.height / font_pt - 2 * legend_borderpad + legend_labelspacing;
  return {column_chars - double(glyphs) - key_extra_chars, rows_em / rows / key_line_em,
          (2 * legend_borderpad - legend_labelspacing) / key_line_em};
}

KeyPosition key_position(const AxesState& owner, const PanelView& view, const AxisView& yview,
                         LegendBox box) {
  const LegendOptions& options = owner.legend->options;
  const Placement p = options.loc == "best" && !options.bbox_to_anchor
                          ? placement_of(best_location(owner, view, yview, box))
                          : anchored_placement(options.loc);
  const auto anchor = options.bbox_to_anchor.value_or(std::pair{p.hx, p.hy});
  const double pad = legend_borderaxespad * font_pt;
  return {anchor.first + pad * (1 - 2 * p.hx) / view.width_pt,
          anchor.second + pad * (1 - 2 * p.hy) / view.height_pt, p.hx, p.hy};
}

Margins legend_overhang(const AxesState* a, double w, double h) {
  Margins m;
  if (a == nullptr || !a->legend || !a->legend->options.bbox_to_anchor) return m;
  const Legend& legend = *a->legend;
  const LegendBox box = legend_box(legend);
  if (box.width == 0) return m;
  const Placement p = anchored_placement(legend.options.loc);
  const auto [x0, y0] = box_origin(p, *legend.options.bbox_to_anchor, box, w, h);
  m.left = std::max(0.0, -x0);
  m.right = std::max(0.0, x0 + box.width - w);
  m.bottom = std::max(0.0, -y0);
  m.top = std::max(0.0, y0 + box.height - h);
  return m;
}

bool segment_hits_box(double x0, double y0, double x1, double y1, double bx0, double by0,
                      double bx1, double by1) {
  // Liang-Barsky clipping of the segment against the box.
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - bx0, bx1 - x0, y0 - by0, by1 - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace support::plot::detail
