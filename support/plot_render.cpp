#include "support/plot_render.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "support/errors.hpp"
#include "support/plot_gnuplot.hpp"
#include "support/plot_style.hpp"
#include "support/plot_text.hpp"
#include "support/plot_ticks.hpp"
#include "support/warn.hpp"

namespace support::plot::detail {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Matplotlib's rc defaults, in points unless noted.
constexpr double font_pt = 10.0;           // font.size; tick and axis labels, legend
constexpr double title_pt = 12.0;          // axes.titlesize "large"
constexpr double line_height = 1.17;       // text height per font size (DejaVu ascent+descent)
constexpr double cap_height = 0.73;        // DejaVu Sans capitals, per font size
constexpr double tick_length = 3.5;        // xtick.major.size
constexpr double tick_pad = 3.5;           // xtick.major.pad
constexpr double label_pad = 4.0;          // axes.labelpad
constexpr double title_pad = 6.0;          // axes.titlepad
constexpr double axes_linewidth = 0.8;     // axes.linewidth
constexpr double grid_linewidth = 0.8;     // grid.linewidth
constexpr std::string_view grid_color = "#b0b0b0";
constexpr double autoscale_margin = 0.05;  // axes.xmargin / axes.ymargin
constexpr double nonsingular_expander = 0.05;
// Legend geometry, in units of the font size (legend.* rc values).
constexpr double legend_borderpad = 0.4, legend_labelspacing = 0.5, legend_borderaxespad = 0.5;
constexpr double legend_handlelength = 2.0, legend_handletextpad = 0.8, legend_columnspacing = 2.0;
constexpr double legend_framealpha = 0.8;
// gnuplot's key, measured with samplen 2 in the cairo terminals: each column is (title length +
// 4.75 + `width`) character widths of 0.645 em; the box is (rows x spacing + `height`) lines of
// 1.18 em.
constexpr double key_char_em = 0.645, key_extra_chars = 4.75, key_line_em = 1.18;
constexpr std::string_view legend_edgecolor = "#cccccc";
// Figure pads: tight_layout's pad of 1.08 font sizes; constrained layout's 3/72 inch plus 2 %
// of the figure between panels; without a layout engine, figure.subplot.* fractions.
constexpr double tight_pad = 1.08 * font_pt;
constexpr double constrained_pad = 3.0;
constexpr double constrained_space = 0.02;
constexpr double subplot_left = 0.125, subplot_right = 0.9, subplot_bottom = 0.11,
                 subplot_top = 0.88, subplot_hspace = 0.2;
constexpr double default_dpi = 100.0;  // figure.dpi: windows are drawn at it
// gnuplot's cairo terminals lay fonts out at 96 per inch, lines at one pixel per unit; the pdf
// terminal draws a font unit as 2/3 point and a line unit as half a point; svg units are CSS
// pixels (96 per inch). The factors below turn Matplotlib points into gnuplot units.
constexpr double cairo_font_dpi = 96.0;
constexpr double points_per_inch = 72.0;
constexpr double svg_px_per_inch = 96.0;
constexpr double pdf_font_units_per_pt = 1.5, pdf_line_units_per_pt = 2.0;
// Matplotlib's dash lengths are multiples of the line width; gnuplot's dash units scale with the
// width too, by 1/4 (cairo bitmaps and windows), 0.275 (pdf) and 1/2 (svg) of it (measured).
constexpr double cairo_dash_units = 4.0, pdf_dash_units = 1.0 / 0.275, svg_dash_units = 2.0;
// Ranges are written this fraction wider than the limits, so that gnuplot keeps a tick that
// lies exactly on a limit (it drops one at the lower end of a log axis otherwise).
constexpr double range_slack = 1e-9;
// Where a value <= 0 is drawn on a log axis: far below any view.
constexpr double log_clip_value = 1e-300;
// gnuplot's default tick length in these terminals is about 4.6 points (measured); the
// scale brings it to Matplotlib's 3.5 pt major and 2 pt minor ticks.
constexpr double gnuplot_tick_pt = 4.6;
constexpr double minor_tick_length = 2.0;

std::string number(double v) {
  if (!std::isfinite(v)) return "NaN";
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  return std::string(buf, end);
}

std::string fixed(double v, int decimals = 4) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// "#AARRGGBB" as gnuplot reads it: AA is the transparency, 0 opaque.
std::string gnuplot_color(std::string_view hex, double alpha) {
  const double a = std::clamp(alpha, 0.0, 1.0);
  const int transparency = int(std::lround((1.0 - a) * 255.0));
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%s", transparency, std::string(hex.substr(1)).c_str());
  return buf;
}

// How the target turns Matplotlib points into gnuplot units.
struct Device {
  std::string terminal_command;
  double font_units = 1;  // gnuplot font size per point
  double line_units = 1;  // gnuplot line width per point
  double dash_units = cairo_dash_units;
  bool window = false;
};

Device device_for(const Target& target, std::pair<double, double> figsize) {
  Device d;
  const auto [w_in, h_in] = figsize;
  const std::string font = "font 'DejaVu Sans,";
  auto pixels = [&](double per_inch) {
    return std::to_string(std::lround(w_in * per_inch)) + "," +
           std::to_string(std::lround(h_in * per_inch));
  };
  if (target.terminal == "pngcairo" || target.terminal == "qt" || target.terminal == "wxt" ||
      target.terminal == "x11") {
    d.window = target.terminal != "pngcairo";
    const double dpi = d.window ? default_dpi : target.dpi;
    if (!(dpi > 0) || !std::isfinite(dpi))
      throw ValueError("dpi must be positive and finite, not " + number(dpi));
    d.font_units = dpi / cairo_font_dpi;
    d.line_units = dpi / points_per_inch;
    d.terminal_command = "set terminal " + target.terminal + " size " + pixels(dpi) +
                         " enhanced " + font + fixed(font_pt * d.font_units, 2) + "'";
    if (d.window) d.terminal_command += " title 'Figure 1'";
  } else if (target.terminal == "svg") {
    d.font_units = svg_px_per_inch / points_per_inch;
    d.line_units = svg_px_per_inch / points_per_inch;
    d.dash_units = svg_dash_units;
    d.terminal_command = "set terminal svg size " + pixels(svg_px_per_inch) + " enhanced " +
                         font + fixed(font_pt * d.font_units, 2) + "' background '#ffffff'";
  } else if (target.terminal == "pdfcairo") {
    d.font_units = pdf_font_units_per_pt;
    d.line_units = pdf_line_units_per_pt;
    d.dash_units = pdf_dash_units;
    d.terminal_command = "set terminal pdfcairo size " + fixed(w_in) + "in," + fixed(h_in) +
                         "in enhanced " + font + fixed(font_pt * d.font_units, 2) + "'";
  } else {
    throw ValueError("unsupported gnuplot terminal '" + target.terminal + "'");
  }
  return d;
}

// ---------------------------------------------------------------------------------------------
// Limits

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
    support::warn("UserWarning", "Attempting to set identical low and high " +
                                     std::string(axis) +
                                     "lims makes transformation singular; automatically "
                                     "expanding.");
    return nonsingular(lo, hi, log);
  }
  return {lo, hi};
}

// ---------------------------------------------------------------------------------------------
// Layout

struct AxisView {
  double v0 = 0, v1 = 1;  // in drawing order (v0 > v1: inverted)
  bool log = false;
  std::vector<Tick> ticks;

  // Position of a data value as a fraction of the axis, NaN when it cannot be drawn.
  double fraction(double v) const {
    if (log) {
      if (!(v > 0)) return nan;
      return (std::log10(v) - std::log10(v0)) / (std::log10(v1) - std::log10(v0));
    }
    return (v - v0) / (v1 - v0);
  }
  double max_label_em() const {
    double w = 0;
    for (const Tick& t : ticks)
      if (!t.label.empty()) w = std::max(w, figure_text(t.label).width_em);
    return w;
  }
};

struct Rect {
  double left = 0, right = 1, bottom = 0, top = 1;  // figure fractions
};

// Room a panel's decorations need outside its axes, in points.
struct Margins {
  double left = 0, right = 0, bottom = 0, top = 0;
};

struct LegendBox {
  double width = 0, height = 0;  // points
};

struct PanelView {
  const AxesState* host = nullptr;
  const AxesState* twin = nullptr;
  AxisView x, y, y2;
  bool x_ticklabels = true;
  Rect rect;
  double width_pt = 0, height_pt = 0;
};

const Line& handle_line(const LegendHandle& h) { return h.axes->lines.at(h.line); }

std::size_t legend_rows(const Legend& legend) {
  const std::size_t n = legend.handles.size();
  const std::size_t ncol = std::size_t(std::max(1, legend.options.ncol));
  return (n + ncol - 1) / ncol;
}

// The legend box as Matplotlib lays it out: entries fill the columns top to bottom, the first
// columns one longer where they do not divide evenly; each row as high as its text, each column
// as wide as its longest text plus the handle and its pad; borderpad around it all.
LegendBox legend_box(const Legend& legend) {
  const std::size_t n = legend.handles.size();
  if (n == 0) return {};
  const std::size_t ncol = std::min(n, std::size_t(std::max(1, legend.options.ncol)));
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

// gnuplot's key sized to that box: the extra `width` in characters, and the line `spacing` and
// extra `height` that give its height with rows of equal height.
struct KeySize {
  double width, spacing, height;
};

KeySize key_size(const Legend& legend, LegendBox box) {
  const std::size_t ncol = std::min(legend.handles.size(),
                                    std::size_t(std::max(1, legend.options.ncol)));
  std::size_t glyphs = 0;
  for (const LegendHandle& h : legend.handles)
    glyphs = std::max(glyphs, figure_text(handle_line(h).label).glyphs);
  const double rows = double(legend_rows(legend));
  const double column_chars = box.width / font_pt / key_char_em / double(ncol);
  const double rows_em = box.height / font_pt - 2 * legend_borderpad + legend_labelspacing;
  return {column_chars - double(glyphs) - key_extra_chars, rows_em / rows / key_line_em,
          (2 * legend_borderpad - legend_labelspacing) / key_line_em};
}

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

// The box's lower-left corner in points from the axes' lower-left corner.
std::pair<double, double> box_origin(Placement p, std::pair<double, double> anchor,
                                     LegendBox box, double w, double h) {
  const double pad = legend_borderaxespad * font_pt;
  return {anchor.first * w - p.hx * box.width + pad * (1 - 2 * p.hx),
          anchor.second * h - p.hy * box.height + pad * (1 - 2 * p.hy)};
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

// Legend "best": the first of Matplotlib's nine locations (in its order) whose box covers the
// fewest vertices and segments of the lines of the legend's own axes.
std::string_view best_location(const AxesState& owner, const PanelView& view,
                               const AxisView& yview, LegendBox box) {
  static constexpr std::string_view order[] = {
      "upper right", "upper left", "lower left", "lower right", "right",
      "center left", "center right", "lower center", "upper center", "center"};
  const double w = view.width_pt, h = view.height_pt;
  std::string_view best = order[0];
  long best_badness = std::numeric_limits<long>::max();
  for (std::string_view loc : order) {
    const Placement p = placement_of(loc);
    const auto [bx0, by0] = box_origin(p, {p.hx, p.hy}, box, w, h);
    const double bx1 = bx0 + box.width, by1 = by0 + box.height;
    long badness = 0;
    for (const Line& l : owner.lines) {
      if (l.horizontal) {
        const double y = yview.fraction(l.level) * h;
        if (y >= by0 && y <= by1) ++badness;
        continue;
      }
      double px = nan, py = nan;
      for (std::size_t i = 0; i < l.x.size(); ++i) {
        const double x = view.x.fraction(l.x[i]) * w, y = yview.fraction(l.y[i]) * h;
        if (!std::isfinite(x) || !std::isfinite(y)) {
          px = py = nan;
          continue;
        }
        if (x >= bx0 && x <= bx1 && y >= by0 && y <= by1) ++badness;
        if (std::isfinite(px) && segment_hits_box(px, py, x, y, bx0, by0, bx1, by1)) ++badness;
        px = x;
        py = y;
      }
    }
    if (badness == 0) return loc;
    if (badness < best_badness) {
      best_badness = badness;
      best = loc;
    }
  }
  return best;
}

double text_height(double pt) { return line_height * pt; }

Margins decorations(const PanelView& v) {
  Margins m;
  const double ticks_out = tick_length + tick_pad;
  m.left = ticks_out + v.y.max_label_em() * font_pt;
  if (!v.host->ylabel.empty()) m.left += label_pad + text_height(font_pt);
  if (v.twin != nullptr) {
    m.right = ticks_out + v.y2.max_label_em() * font_pt;
    if (!v.twin->ylabel.empty()) m.right += label_pad + text_height(font_pt);
  } else if (v.x_ticklabels) {
    m.right = 0.5 * v.x.max_label_em() * font_pt;  // the last x label overhangs the axes
  }
  m.bottom = v.x_ticklabels ? ticks_out + text_height(font_pt) : tick_length;
  const std::string& xlabel = v.host->xlabel.empty() && v.twin ? v.twin->xlabel : v.host->xlabel;
  if (!xlabel.empty()) m.bottom += label_pad + text_height(font_pt);
  const bool title = !v.host->title.empty() || (v.twin != nullptr && !v.twin->title.empty());
  m.top = title ? title_pad + text_height(title_pt) : 0.5 * text_height(font_pt);
  return m;
}

// How far a legend anchored outside the axes reaches beyond them, in points.
Margins legend_overhang(const AxesState* a, double w, double h) {
  Margins m;
  if (a == nullptr || !a->legend || !a->legend->options.bbox_to_anchor) return m;
  const Legend& legend = *a->legend;
  const LegendBox box = legend_box(legend);
  if (box.width == 0) return m;
  Placement p = legend.options.loc == "best" ? Placement{1, 1} : placement_of(legend.options.loc);
  const auto [x0, y0] = box_origin(p, *legend.options.bbox_to_anchor, box, w, h);
  m.left = std::max(0.0, -x0);
  m.right = std::max(0.0, x0 + box.width - w);
  m.bottom = std::max(0.0, -y0);
  m.top = std::max(0.0, y0 + box.height - h);
  return m;
}


// Builds every panel's view: limits, ticks and rectangle.
class Renderer {
 public:
  Renderer(const FigureState& fig, const Device& device) : fig_(fig), device_(device) {}

  std::string script() {
    lay_out();
    std::string s;
    s += "# Figure drawn by the suite's plotting layer.\n";
    s += "set encoding utf8\n";
    s += device_.terminal_command + "\n";
    write_data(s);
    s += "set multiplot\n";
    // Matplotlib draws each axes whole, its lines and then its legend, before the next: a
    // twin's lines lie over its host's (opaque) legend. Where that legend exists the twin's
    // lines are a layer of their own between the two legends; otherwise one plot command
    // draws both axes and the legends follow the panels.
    for (const PanelView& v : views_) {
      const bool layered = twin_over_legend(v);
      write_panel(s, v, !layered);
      if (!layered) continue;
      write_legend(s, v, v.host, v.y);
      write_twin_lines(s, v);
      write_legend(s, v, v.twin, v.y2);
    }
    for (const PanelView& v : views_) {
      if (twin_over_legend(v)) continue;
      write_legend(s, v, v.host, v.y);
      if (v.twin != nullptr) write_legend(s, v, v.twin, v.y2);
    }
    s += "unset multiplot\n";
    // A window says on standard output that it is open, then stays until the user closes it.
    if (device_.window)
      s += "set print '-'\nprint " + gnuplot_quote(window_open_line) + "\npause mouse close\n";
    return s;
  }

 private:
  void lay_out() {
    const std::size_t n = std::size_t(fig_.options.nrows);
    views_.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
      views_[i].host = &fig_.states[i];
      views_[i].twin = fig_.states[i].twin;
      views_[i].x_ticklabels = !fig_.options.sharex || i + 1 == n;
    }
    set_limits();
    // Ticks depend on the axes' size (tick space) and the margins on the tick labels: start
    // from Matplotlib's default subplot box, then settle on the layout's own.
    place(false);
    for (int pass = 0; pass < 2; ++pass) {
      make_ticks();
      place(!fig_.options.layout.empty());
    }
    make_ticks();
  }

  void set_limits() {
    const bool shared = fig_.options.sharex;
    Extent all_x;
    bool all_plotted = false;
    std::optional<std::pair<double, double>> shared_xlim;
    for (PanelView& v : views_) {
      all_plotted = add_x_extent(*v.host, all_x) || all_plotted;
      if (v.twin) all_plotted = add_x_extent(*v.twin, all_x) || all_plotted;
      if (v.host->xlim) shared_xlim = v.host->xlim;
    }
    for (PanelView& v : views_) {
      Extent ex;
      bool plotted = add_x_extent(*v.host, ex);
      if (v.twin) plotted = add_x_extent(*v.twin, ex) || plotted;
      if (shared) {
        ex = all_x;
        plotted = all_plotted;
      }
      // Only plot asks for the x axis to be autoscaled; an axhline spans it in axes units.
      const auto xlim = shared ? shared_xlim : v.host->xlim;
      std::tie(v.x.v0, v.x.v1) = resolve_limits(
          xlim, plotted ? autoscale(ex, false) : std::pair{0.0, 1.0}, false, "x");
      v.y.log = v.host->ylog;
      std::tie(v.y.v0, v.y.v1) =
          resolve_limits(v.host->ylim, automatic_y(*v.host), v.y.log, "y");
      if (v.twin) {
        v.y2.log = v.twin->ylog;
        std::tie(v.y2.v0, v.y2.v1) =
            resolve_limits(v.twin->ylim, automatic_y(*v.twin), v.y2.log, "y");
      }
    }
  }

  void make_ticks() {
    for (PanelView& v : views_) {
      auto ticks = [](AxisView& a, double length, bool x_axis) {
        a.ticks = a.log ? log_ticks(a.v0, a.v1, length, x_axis)
                        : linear_ticks(a.v0, a.v1, length, x_axis);
      };
      ticks(v.x, v.width_pt, true);
      ticks(v.y, v.height_pt, false);
      if (v.twin) ticks(v.y2, v.height_pt, false);
    }
  }

  // Panel rectangles: fixed fractions without a layout engine, otherwise the decorations of
  // every panel fitted inside the figure with the engine's pads.
  void place(bool fit) {
    const auto [w_in, h_in] = fig_.options.figsize;
    const double W = w_in * points_per_inch, H = h_in * points_per_inch;
    const std::size_t n = views_.size();
    std::vector<double> ratios = fig_.options.height_ratios;
    if (ratios.empty()) ratios.assign(n, 1.0);
    double ratio_sum = 0;
    for (double r : ratios) ratio_sum += r;

    double left = subplot_left * W, right = (1 - subplot_right) * W;
    double top = (1 - subplot_top) * H, bottom = subplot_bottom * H;
    std::vector<double> gaps(n > 0 ? n - 1 : 0);
    double space_total = 0;
    if (!fit) {
      // GridSpec: hspace is a fraction of the mean panel height.
      const double avail = H - top - bottom;
      const double cell = avail / (double(n) + subplot_hspace * double(n - 1));
      for (double& g : gaps) g = subplot_hspace * cell;
      space_total = subplot_hspace * cell * double(n - 1);
    } else {
      const bool constrained = fig_.options.layout == "constrained";
      const double pad = constrained ? constrained_pad : tight_pad;
      std::vector<Margins> deco(n);
      for (std::size_t i = 0; i < n; ++i) deco[i] = decorations(views_[i]);
      // The legends that sit outside the axes need room too; they scale with the panel.
      for (std::size_t i = 0; i < n; ++i) {
        for (const AxesState* a : {views_[i].host, views_[i].twin}) {
          const Margins o = legend_overhang(a, views_[i].width_pt, views_[i].height_pt);
          deco[i].left = std::max(deco[i].left, o.left);
          deco[i].right = std::max(deco[i].right, o.right);
          deco[i].bottom = std::max(deco[i].bottom, o.bottom);
          deco[i].top = std::max(deco[i].top, o.top);
        }
      }
      left = right = 0;
      for (const Margins& d : deco) {
        left = std::max(left, d.left);
        right = std::max(right, d.right);
      }
      left += pad;
      right += pad;
      top = deco.front().top + pad;
      bottom = deco.back().bottom + pad;
      for (std::size_t i = 0; i + 1 < n; ++i) {
        gaps[i] = deco[i].bottom + deco[i + 1].top +
                  (constrained ? constrained_space * H + 2 * constrained_pad : tight_pad);
        space_total += gaps[i];
      }
    }
    const double panels = std::max(H - top - bottom - space_total, 1.0);
    const double width = std::max(W - left - right, 1.0);
    double y = H - top;
    for (std::size_t i = 0; i < n; ++i) {
      const double h = panels * ratios[i] / ratio_sum;
      PanelView& v = views_[i];
      v.width_pt = width;
      v.height_pt = h;
      v.rect = {left / W, (left + width) / W, (y - h) / H, y / H};
      y -= h + (i < gaps.size() ? gaps[i] : 0);
    }
  }

  void write_data(std::string& s) {
    for (const PanelView& v : views_)
      for (const AxesState* a : {v.host, v.twin}) {
        if (a == nullptr) continue;
        for (const Line& l : a->lines) {
          if (l.horizontal) continue;
          s += "$" + block_name(l) + " << EOD\n";
          for (std::size_t i = 0; i < l.x.size(); ++i) {
            // A point that is not finite is written as NaN, which breaks the line there. A
            // value <= 0 on a log axis is clipped as Matplotlib's log scale does
            // (nonpositive='clip'): the line drops out through the bottom of the axes.
            const bool ok = std::isfinite(l.x[i]) && std::isfinite(l.y[i]);
            const double y = a->ylog && l.y[i] <= 0 ? log_clip_value : l.y[i];
            s += number(ok ? l.x[i] : nan) + " " + number(ok ? y : nan) + "\n";
          }
          s += "EOD\n";
        }
      }
  }

  std::string block_name(const Line& l) {
    auto [it, added] = blocks_.try_emplace(&l, blocks_.size());
    (void)added;
    return "line" + std::to_string(it->second);
  }

  std::string line_style(const Line& l) const {
    std::string s = "lw " + fixed(l.linewidth * device_.line_units, 3) + " lc rgb '" +
                    gnuplot_color(l.color, l.alpha) + "'";
    const std::span<const double> dashes = dash_pattern(l.linestyle);
    if (dashes.empty()) {
      s += " dt solid";
    } else {
      s += " dt (";
      for (std::size_t i = 0; i < dashes.size(); ++i)
        s += (i ? "," : "") + fixed(dashes[i] * device_.dash_units, 2);
      s += ")";
    }
    return s;
  }

  static std::string tics_list(const AxisView& a, bool labels) {
    std::string s = "(";
    for (std::size_t i = 0; i < a.ticks.size(); ++i) {
      const Tick& t = a.ticks[i];
      if (i) s += ", ";
      s += gnuplot_quote(labels ? enhanced_text(t.label) : std::string()) + " " +
           number(t.value);
      if (t.minor) s += " 1";
    }
    return s + ")";
  }

  static std::string range(const AxisView& a) {
    double v0 = a.v0, v1 = a.v1;
    if (a.log) {
      const double d = (std::log10(v1) - std::log10(v0)) * range_slack;
      v0 = std::pow(10.0, std::log10(v0) - d);
      v1 = std::pow(10.0, std::log10(v1) + d);
    } else {
      const double d = (v1 - v0) * range_slack;
      v0 -= d;
      v1 += d;
    }
    return "[" + number(v0) + ":" + number(v1) + "]";
  }

  std::string margins(const Rect& r) const {
    return "set lmargin at screen " + fixed(r.left, 5) + "\nset rmargin at screen " +
           fixed(r.right, 5) + "\nset bmargin at screen " + fixed(r.bottom, 5) +
           "\nset tmargin at screen " + fixed(r.top, 5) + "\n";
  }

  std::string text_color(const std::string& hex) const {
    return hex.empty() ? "" : " textcolor rgb '" + hex + "'";
  }

  std::string axis_label(const std::string& text, double x, double y, bool vertical,
                         const std::string& color) {
    return "set label " + std::to_string(++labels_) + " " + gnuplot_quote(enhanced_text(text)) +
           " at screen " + fixed(x, 5) + "," + fixed(y, 5) + " center" +
           (vertical ? " rotate by 90" : "") + text_color(color) + "\n";
  }

  void write_axis(std::string& s, const char* name, const AxisView& a, bool labels) const {
    if (a.log) s += std::string("set logscale ") + name + " 10\n";
    if (a.ticks.empty())
      s += std::string("unset ") + name + "tics\n";
    else
      s += std::string("set ") + name + "tics out nomirror " + tics_list(a, labels) + "\n";
  }

  void write_grid(std::string& s, const AxesState& a, const char* yname, bool ylog) const {
    if (!a.grid) return;
    const GridOptions& g = a.grid_options;
    const bool major = g.which != "minor", minor = g.which != "major";
    std::string axes;
    if (major) axes += std::string(" xtics ") + yname + "tics";
    // Matplotlib has minor ticks only on log axes by default, so only they get minor lines.
    if (minor && ylog) axes += std::string(" m") + yname + "tics";
    if (axes.empty()) return;
    Line style;
    style.color = std::string(grid_color);
    style.alpha = g.alpha;
    style.linestyle = g.linestyle;
    style.linewidth = grid_linewidth;
    const std::string ls = line_style(style);
    s += "set grid" + axes + " back lt 1 " + ls + ", lt 1 " + ls + "\n";
  }

  static bool shows_legend(const AxesState* a) {
    return a != nullptr && a->legend && !a->legend->handles.empty();
  }

  static bool twin_over_legend(const PanelView& v) {
    return v.twin != nullptr && shows_legend(v.host);
  }

  // The lines of `a` as clauses of a plot command, against its y axis ("x1y1" or "x1y2").
  void add_lines(std::vector<std::string>& items, const AxesState& a, const AxisView& yview,
                 const char* axes) {
    for (const Line& l : a.lines) {
      const std::string style = line_style(l);
      if (l.horizontal) {
        if (std::isfinite(yview.fraction(l.level)))
          items.push_back("(" + number(l.level) + ") axes " + axes + " with lines " + style +
                          " notitle");
        continue;
      }
      bool any = false;
      for (std::size_t i = 0; i < l.x.size() && !any; ++i)
        any = std::isfinite(l.x[i]) && std::isfinite(l.y[i]);
      // gnuplot rejects a plot with no valid point: such a line is only a legend entry.
      if (any)
        items.push_back("$" + block_name(l) + " using 1:2 axes " + axes + " with lines " +
                        style + " notitle");
    }
  }

  static void write_plot(std::string& s, std::vector<std::string> items) {
    if (items.empty()) items.push_back("NaN notitle");
    s += "plot ";
    for (std::size_t i = 0; i < items.size(); ++i) s += (i ? ", \\\n     " : "") + items[i];
    s += "\n";
  }

  // The panel's frame, decorations and lines; the twin's lines only with `twin_lines`.
  void write_panel(std::string& s, const PanelView& v, bool twin_lines) {
    const AxesState& host = *v.host;
    s += "# panel " + std::to_string(host.panel) + "\n";
    s += "reset\n";
    s += margins(v.rect);
    s += "set border 15 back lw " + fixed(axes_linewidth * device_.line_units, 3) +
         " lc rgb '#000000'\n";
    s += "set tics scale " + fixed(tick_length / gnuplot_tick_pt, 3) + "," +
         fixed(minor_tick_length / gnuplot_tick_pt, 3) + "\n";
    s += "unset key\nset samples 2\n";
    write_axis(s, "x", v.x, v.x_ticklabels);
    s += "set xrange " + range(v.x) + "\n";
    write_axis(s, "y", v.y, true);
    s += "set yrange " + range(v.y) + "\n";
    if (v.twin) {
      write_axis(s, "y2", v.y2, true);
      s += "set y2range " + range(v.y2) + "\n";
    } else {
      s += "unset y2tics\n";
    }
    s += "unset x2tics\n";
    // Axis labels are placed where Matplotlib puts them (labelpad beyond the tick labels), so
    // they sit inside the margins the layout made for them.
    const auto [w_in, h_in] = fig_.options.figsize;
    const double W = w_in * points_per_inch, H = h_in * points_per_inch;
    const double ticks_out = tick_length + tick_pad;
    const double label_centre = label_pad + 0.5 * text_height(font_pt);
    const double mid_x = 0.5 * (v.rect.left + v.rect.right);
    const double mid_y = 0.5 * (v.rect.bottom + v.rect.top);
    const std::string& xlabel = host.xlabel.empty() && v.twin ? v.twin->xlabel : host.xlabel;
    const std::string& xcolor =
        host.xlabel.empty() && v.twin ? v.twin->xlabel_color : host.xlabel_color;
    if (!xlabel.empty()) {
      const double below = (v.x_ticklabels ? ticks_out + text_height(font_pt) : tick_length) +
                           label_centre;
      s += axis_label(xlabel, mid_x, v.rect.bottom - below / H, false, xcolor);
    }
    if (!host.ylabel.empty()) {
      const double left = ticks_out + v.y.max_label_em() * font_pt + label_centre;
      s += axis_label(host.ylabel, v.rect.left - left / W, mid_y, true, host.ylabel_color);
    }
    if (v.twin && !v.twin->ylabel.empty()) {
      const double right = ticks_out + v.y2.max_label_em() * font_pt + label_centre;
      s += axis_label(v.twin->ylabel, v.rect.right + right / W, mid_y, true,
                      v.twin->ylabel_color);
    }
    // A twin lies on its panel, so one title shows; the panel's own comes first. Matplotlib
    // puts the title's baseline titlepad above the axes; gnuplot centres a label on the middle
    // of its capitals, half a cap height (0.73 em) above the baseline.
    const std::string& title = !host.title.empty() || !v.twin ? host.title : v.twin->title;
    if (!title.empty()) {
      const double above = title_pad + 0.5 * cap_height * title_pt;
      s += "set label " + std::to_string(++labels_) + " " + gnuplot_quote(enhanced_text(title)) +
           " at screen " + fixed(mid_x, 5) + "," + fixed(v.rect.top + above / H, 5) +
           " center font '," + fixed(title_pt * device_.font_units, 2) + "'\n";
    }
    write_grid(s, host, "y", v.y.log);
    if (v.twin) write_grid(s, *v.twin, "y2", v.y2.log);

    std::vector<std::string> items;
    add_lines(items, host, v.y, "x1y1");
    if (v.twin && twin_lines) add_lines(items, *v.twin, v.y2, "x1y2");
    write_plot(s, std::move(items));
  }

  // The twin's lines over the panel, in its frame (margins and ranges) with nothing of the
  // frame drawn again.
  void write_twin_lines(std::string& s, const PanelView& v) {
    s += "# twin\nreset\n";
    s += margins(v.rect);
    s += "unset border\nunset tics\nunset key\nset samples 2\n";
    if (v.y2.log) s += "set logscale y2 10\n";
    // The host's y range too: nothing is drawn against it, and it keeps gnuplot from
    // autoscaling an axis without data.
    s += "set xrange " + range(v.x) + "\nset yrange " + range(v.y) + "\nset y2range " +
         range(v.y2) + "\n";
    std::vector<std::string> items;
    add_lines(items, *v.twin, v.y2, "x1y2");
    write_plot(s, std::move(items));
  }

  // A legend is a layer of its own over the panel: gnuplot has one key per plot, and a
  // Matplotlib figure may show one legend per axes.
  void write_legend(std::string& s, const PanelView& v, const AxesState* owner,
                    const AxisView& yview) {
    if (!shows_legend(owner)) return;
    const Legend& legend = *owner->legend;
    const LegendBox box = legend_box(legend);
    const KeySize key = key_size(legend, box);
    const std::string_view loc = legend.options.loc == "best" && !legend.options.bbox_to_anchor
                                     ? best_location(*owner, v, yview, box)
                                     : std::string_view(legend.options.loc);
    const Placement p = loc == "best" ? Placement{1, 1} : placement_of(loc);
    const auto anchor = legend.options.bbox_to_anchor.value_or(std::pair{p.hx, p.hy});
    const double pad = legend_borderaxespad * font_pt;
    const double kx = anchor.first + pad * (1 - 2 * p.hx) / v.width_pt;
    const double ky = anchor.second + pad * (1 - 2 * p.hy) / v.height_pt;
    const char* hj = p.hx == 0 ? "left" : p.hx == 1 ? "right" : "center";
    const char* vj = p.hy == 0 ? "bottom" : p.hy == 1 ? "top" : "center";
    s += "# legend\nreset\n";
    s += margins(v.rect);
    s += "unset border\nunset tics\nunset grid\nset xrange [0:1]\nset yrange [0:1]\n";
    s += "set key at graph " + fixed(kx, 5) + "," + fixed(ky, 5) + " " + hj + " " + vj +
         " reverse Left vertical maxrows " + std::to_string(legend_rows(legend)) +
         " samplen 2 spacing " + fixed(key.spacing, 3) + " width " + fixed(key.width, 3) +
         " height " + fixed(key.height, 3) + " opaque box lc rgb '" +
         gnuplot_color(legend_edgecolor, legend_framealpha) + "' lw " +
         fixed(axes_linewidth * device_.line_units, 3) + "\n";
    s += "plot NaN notitle";
    for (const LegendHandle& h : legend.handles) {
      const Line& l = handle_line(h);
      s += ", \\\n     keyentry with lines " + line_style(l) + " title " +
           gnuplot_quote(enhanced_text(l.label));
    }
    s += "\n";
  }

  const FigureState& fig_;
  const Device& device_;
  std::vector<PanelView> views_;
  std::map<const Line*, std::size_t> blocks_;
  int labels_ = 0;
};

}  // namespace

std::pair<double, double> y_view(const AxesState& a) {
  if (!a.ylim) return automatic_y(a);
  const auto [lo, hi] = *a.ylim;
  return {std::min(lo, hi), std::max(lo, hi)};
}

void check_legend_location(std::string_view loc) {
  if (loc != "best") (void)placement_of(loc);
}

std::string render_script(const FigureState& figure, const Target& target) {
  const Device device = device_for(target, figure.options.figsize);
  return Renderer(figure, device).script();
}

}  // namespace support::plot::detail
