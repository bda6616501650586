#include "support/plot/render.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "support/plot/gnuplot.hpp"
#include "support/plot/layout.hpp"
#include "support/plot/legend.hpp"
#include "support/plot/mathtext.hpp"
#include "support/plot/style.hpp"
#include "support/plot/view.hpp"
#include "support/runtime/errors.hpp"

namespace support::plot::detail {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Matplotlib's rc defaults that only the drawing uses, in points unless noted.
constexpr double cap_height = 0.73;     // DejaVu Sans capitals, per font size
constexpr double axes_linewidth = 0.8;  // axes.linewidth
constexpr double grid_linewidth = 0.8;  // grid.linewidth
constexpr std::string_view grid_color = "#b0b0b0";
constexpr double legend_framealpha = 0.8;
constexpr std::string_view legend_edgecolor = "#cccccc";
constexpr double default_dpi = 100.0;  // figure.dpi: windows are drawn at it
// gnuplot's cairo terminals lay fonts out at 96 per inch, lines at one pixel per unit; the pdf
// terminal draws a font unit as 2/3 point and a line unit as half a point; svg units are CSS
// pixels (96 per inch). The factors below turn Matplotlib points into gnuplot units.
constexpr double cairo_font_dpi = 96.0;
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
    d.terminal_command = "set terminal " + target.terminal + " size " + pixels(dpi) + " enhanced " +
                         font + fixed(font_pt * d.font_units, 2) + "'";
    if (d.window) d.terminal_command += " title 'Figure 1'";
  } else if (target.terminal == "svg") {
    d.font_units = svg_px_per_inch / points_per_inch;
    d.line_units = svg_px_per_inch / points_per_inch;
    d.dash_units = svg_dash_units;
    d.terminal_command = "set terminal svg size " + pixels(svg_px_per_inch) + " enhanced " + font +
                         fixed(font_pt * d.font_units, 2) + "' background '#ffffff'";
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

// The script of one figure: its data blocks, then one layer per panel, twin and legend, in the
// order Matplotlib draws them.
class Renderer {
 public:
  Renderer(const FigureState& fig, const Device& device)
      : fig_(fig), device_(device), views_(lay_out(fig)) {}

  std::string script() {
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
      s += gnuplot_quote(labels ? enhanced_text(t.label) : std::string()) + " " + number(t.value);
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
        items.push_back("$" + block_name(l) + " using 1:2 axes " + axes + " with lines " + style +
                        " notitle");
    }
  }

  static void write_plot(std::string& s, std::vector<std::string> items) {
    if (items.empty()) items.push_back("NaN notitle");
    s += "plot ";
    for (std::size_t i = 0; i < items.size(); ++i) s += (i ? ", \\\n     " : "") + items[i];
    s += "\n";
  }

  // The panel's frame, decorations and lines; the twin's lines only with `twin_lines`.

  // The panel's frame: its margins, border, ticks and ranges.
  void write_frame(std::string& s, const PanelView& v) const {
    s += "# panel " + std::to_string(v.host->panel) + "\n";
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
  }

  // Axis labels are placed where Matplotlib puts them (labelpad beyond the tick labels), so
  // they sit inside the margins the layout made for them.
  void write_axis_labels(std::string& s, const PanelView& v) {
    const AxesState& host = *v.host;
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
      const double below =
          (v.x_ticklabels ? ticks_out + text_height(font_pt) : tick_length) + label_centre;
      s += axis_label(xlabel, mid_x, v.rect.bottom - below / H, false, xcolor);
    }
    if (!host.ylabel.empty()) {
      const double left = ticks_out + v.y.max_label_em() * font_pt + label_centre;
      s += axis_label(host.ylabel, v.rect.left - left / W, mid_y, true, host.ylabel_color);
    }
    if (v.twin && !v.twin->ylabel.empty()) {
      const double right = ticks_out + v.y2.max_label_em() * font_pt + label_centre;
      s += axis_label(v.twin->ylabel, v.rect.right + right / W, mid_y, true, v.twin->ylabel_color);
    }
  }

  // A twin lies on its panel, so one title shows; the panel's own comes first. Matplotlib puts
  // the title's baseline titlepad above the axes; gnuplot centres a label on the middle of its
  // capitals, half a cap height (0.73 em) above the baseline.
  void write_title(std::string& s, const PanelView& v) {
    const std::string& title = !v.host->title.empty() || !v.twin ? v.host->title : v.twin->title;
    if (title.empty()) return;
    const double H = fig_.options.figsize.second * points_per_inch;
    const double above = title_pad + 0.5 * cap_height * title_pt;
    s += "set label " + std::to_string(++labels_) + " " + gnuplot_quote(enhanced_text(title)) +
         " at screen " + fixed(0.5 * (v.rect.left + v.rect.right), 5) + "," +
         fixed(v.rect.top + above / H, 5) + " center font '," +
         fixed(title_pt * device_.font_units, 2) + "'\n";
  }

  // The panel's frame, decorations and lines; the twin's lines only with `twin_lines`.
  void write_panel(std::string& s, const PanelView& v, bool twin_lines) {
    write_frame(s, v);
    write_axis_labels(s, v);
    write_title(s, v);
    write_grid(s, *v.host, "y", v.y.log);
    if (v.twin) write_grid(s, *v.twin, "y2", v.y2.log);
    std::vector<std::string> items;
    add_lines(items, *v.host, v.y, "x1y1");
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
    const KeyPosition at = key_position(*owner, v, yview, box);
    const char* hj = at.hx == 0 ? "left" : at.hx == 1 ? "right" : "center";
    const char* vj = at.hy == 0 ? "bottom" : at.hy == 1 ? "top" : "center";
    s += "# legend\nreset\n";
    s += margins(v.rect);
    s += "unset border\nunset tics\nunset grid\nset xrange [0:1]\nset yrange [0:1]\n";
    s += "set key at graph " + fixed(at.x, 5) + "," + fixed(at.y, 5) + " " + hj + " " + vj +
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

std::string render_script(const FigureState& figure, const Target& target) {
  const Device device = device_for(target, figure.options.figsize);
  return Renderer(figure, device).script();
}

}  // namespace support::plot::detail
