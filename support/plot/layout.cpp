#include "support/plot/layout.hpp"

#include <algorithm>
#include <cstddef>
#include <tuple>

#include "support/plot/legend.hpp"
#include "support/plot/limits.hpp"
#include "support/plot/ticks.hpp"

namespace support::plot::detail {
namespace {

// Figure pads: tight_layout's pad of 1.08 font sizes; constrained layout's 3/72 inch plus 2 %
// of the figure between panels; without a layout engine, figure.subplot.* fractions.
constexpr double tight_pad = 1.08 * font_pt;
constexpr double constrained_pad = 3.0;
constexpr double constrained_space = 0.02;
constexpr double subplot_left = 0.125, subplot_right = 0.9, subplot_bottom = 0.11,
                 subplot_top = 0.88, subplot_hspace = 0.2;

void set_limits(const FigureState& figure, std::vector<PanelView>& views) {
  for (std::size_t i = 0; i < views.size(); ++i) {
    PanelView& v = views[i];
    std::tie(v.x.v0, v.x.v1) = x_limits(figure, i);
    v.y.log = v.host->ylog;
    std::tie(v.y.v0, v.y.v1) = y_limits(*v.host);
    if (v.twin) {
      v.y2.log = v.twin->ylog;
      std::tie(v.y2.v0, v.y2.v1) = y_limits(*v.twin);
    }
  }
}

void make_ticks(std::vector<PanelView>& views) {
  for (PanelView& v : views) {
    auto ticks = [](AxisView& a, double length, bool x_axis) {
      a.ticks =
          a.log ? log_ticks(a.v0, a.v1, length, x_axis) : linear_ticks(a.v0, a.v1, length, x_axis);
    };
    ticks(v.x, v.width_pt, true);
    ticks(v.y, v.height_pt, false);
    if (v.twin) ticks(v.y2, v.height_pt, false);
  }
}

// Room for the panel's tick labels, axis labels and title outside its axes.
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

// The decorations of the panel, widened where a legend anchored outside the axes reaches
// further; such a legend scales with the panel.
Margins panel_margins(const PanelView& v) {
  Margins d = decorations(v);
  for (const AxesState* a : {v.host, v.twin}) {
    const Margins o = legend_overhang(a, v.width_pt, v.height_pt);
    d.left = std::max(d.left, o.left);
    d.right = std::max(d.right, o.right);
    d.bottom = std::max(d.bottom, o.bottom);
    d.top = std::max(d.top, o.top);
  }
  return d;
}

// Where the panels go, in points: the figure's margins and the gaps between panels.
struct Frame {
  double left, right, top, bottom;
  std::vector<double> gaps;  // below each panel but the last
  double space_total = 0;    // the sum of the gaps
};

// GridSpec's fixed fractions; hspace is a fraction of the mean panel height.
Frame subplot_frame(std::size_t n, double W, double H) {
  Frame f{subplot_left * W, (1 - subplot_right) * W, (1 - subplot_top) * H, subplot_bottom * H,
          std::vector<double>(n > 0 ? n - 1 : 0)};
  const double avail = H - f.top - f.bottom;
  const double cell = avail / (double(n) + subplot_hspace * double(n - 1));
  for (double& g : f.gaps) g = subplot_hspace * cell;
  f.space_total = subplot_hspace * cell * double(n - 1);
  return f;
}

// The layout engine's frame: every panel's decorations inside the figure, with its pads.
Frame fitted_frame(const std::vector<PanelView>& views, bool constrained, double H) {
  const std::size_t n = views.size();
  const double pad = constrained ? constrained_pad : tight_pad;
  std::vector<Margins> deco(n);
  for (std::size_t i = 0; i < n; ++i) deco[i] = panel_margins(views[i]);
  Frame f{0, 0, deco.front().top + pad, deco.back().bottom + pad, std::vector<double>(n - 1)};
  for (const Margins& d : deco) {
    f.left = std::max(f.left, d.left);
    f.right = std::max(f.right, d.right);
  }
  f.left += pad;
  f.right += pad;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    f.gaps[i] = deco[i].bottom + deco[i + 1].top +
                (constrained ? constrained_space * H + 2 * constrained_pad : tight_pad);
    f.space_total += f.gaps[i];
  }
  return f;
}

// Panel rectangles: fixed fractions without a layout engine (`fit` false), otherwise the
// engine's frame; the panels share the height left by ratio.
void place(const FigureState& figure, std::vector<PanelView>& views, bool fit) {
  const auto [w_in, h_in] = figure.options.figsize;
  const double W = w_in * points_per_inch, H = h_in * points_per_inch;
  const std::size_t n = views.size();
  std::vector<double> ratios = figure.options.height_ratios;
  if (ratios.empty()) ratios.assign(n, 1.0);
  double ratio_sum = 0;
  for (double r : ratios) ratio_sum += r;
  const Frame f =
      fit ? fitted_frame(views, figure.options.layout == "constrained", H) : subplot_frame(n, W, H);
  const double panels = std::max(H - f.top - f.bottom - f.space_total, 1.0);
  const double width = std::max(W - f.left - f.right, 1.0);
  double y = H - f.top;
  for (std::size_t i = 0; i < n; ++i) {
    const double h = panels * ratios[i] / ratio_sum;
    PanelView& v = views[i];
    v.width_pt = width;
    v.height_pt = h;
    v.rect = {f.left / W, (f.left + width) / W, (y - h) / H, y / H};
    y -= h + (i < f.gaps.size() ? f.gaps[i] : 0);
  }
}

}  // namespace

std::vector<PanelView> lay_out(const FigureState& figure) {
  const std::size_t n = std::size_t(figure.options.nrows);
  std::vector<PanelView> views(n);
  for (std::size_t i = 0; i < n; ++i) {
    views[i].host = &figure.states[i];
    views[i].twin = figure.states[i].twin;
    views[i].x_ticklabels = !figure.options.sharex || i + 1 == n;
  }
  set_limits(figure, views);
  // Ticks depend on the axes' size (tick space) and the margins on the tick labels: start
  // from Matplotlib's default subplot box, then settle on the layout's own.
  place(figure, views, false);
  for (int pass = 0; pass < 2; ++pass) {
    make_ticks(views);
    place(figure, views, !figure.options.layout.empty());
  }
  make_ticks(views);
  return views;
}

}  // namespace support::plot::detail
