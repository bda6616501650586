/*
 * Collects plotting calls as data in a heap-allocated FigureState and leaves drawing to
 * render_script, which turns that data into a gnuplot script. An Axes is a pair of raw pointers,
 * to the figure state and to its own AxesState, so both containers in FigureState must keep
 * element addresses stable while twinx adds to them. plot, set_yscale and an axhline outside the
 * current view set y_view_stale. savefig and show build the script, run gnuplot and turn a nonzero
 * status into a RuntimeError.
 */
#include "support/plot/figure.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "support/plot/gnuplot.hpp"
#include "support/plot/legend.hpp"
#include "support/plot/limits.hpp"
#include "support/plot/model.hpp"
#include "support/plot/render.hpp"
#include "support/plot/style.hpp"
#include "support/runtime/errors.hpp"
#include "support/runtime/warn.hpp"
#include "support/text/repr.hpp"
#include "support/text/write_file.hpp"

namespace support::plot {

// ---------------------------------------------------------------------------------------------
// Axes

namespace {

using detail::AxesState;
using detail::FigureState;
using detail::Line;

// A handle stores the axes' address and a line index, not a pointer to the line, so it stays valid
// when a later plot makes the vector reallocate.
std::vector<LegendHandle> labelled_lines(const AxesState& a) {
  std::vector<LegendHandle> handles;
  for (std::size_t i = 0; i < a.lines.size(); ++i)
    if (!a.lines[i].label.empty() && a.lines[i].label[0] != '_') handles.push_back({&a, i});
  return handles;
}

// Order is not checked: low > high passes, which is how an axis gets inverted.
void check_limits(double low, double high, std::string_view axis) {
  if (!std::isfinite(low) || !std::isfinite(high))
    throw ValueError("Axis limits cannot be NaN or Inf (" + std::string(axis) + "lim)");
}

// The colour comes from the options, then the format string, then the cycle. With the cycle at 0,
// plotting "r-" and then "--" gives the second line cycle colour 0, because the first never
// touched the counter.
Line make_line(std::string_view fmt, const LineOptions& options, AxesState& a) {
  const FormatSpec spec = parse_format(fmt);
  Line l;
  if (!options.color.empty())
    l.color = color_hex(options.color);
  else if (!spec.color.empty())
    l.color = spec.color;
  else
    l.color = std::string(cycle_color(a.cycle++));  // only a line without colour uses the cycle
  l.linestyle = !options.linestyle.empty() ? options.linestyle
                : !spec.linestyle.empty()  ? spec.linestyle
                                           : "-";
  (void)dash_pattern(l.linestyle);  // rejects an unknown style now, not when drawing
  // The negated comparison is true for NaN as well; infinity needs the separate isfinite test.
  if (!(options.linewidth >= 0) || !std::isfinite(options.linewidth))
    throw ValueError("linewidth must be a finite non-negative number, not " +
                     support::repr(options.linewidth));
  // NaN fails both comparisons and so is refused, and the two bounds already exclude the
  // infinities.
  if (!(options.alpha >= 0 && options.alpha <= 1))
    throw ValueError("alpha (" + support::repr(options.alpha) + ") is outside 0-1 range");
  l.linewidth = options.linewidth;
  l.alpha = options.alpha;
  l.label = options.label;
  return l;
}

}  // namespace

void Axes::plot(std::span<const double> x, std::span<const double> y, std::string_view fmt,
                const LineOptions& options) {
  if (x.size() != y.size())
    throw ValueError("x and y must have same first dimension, but have shapes (" +
                     std::to_string(x.size()) + ",) and (" + std::to_string(y.size()) + ",)");
  // Everything that can be refused is checked before the push below, so a rejected call adds no
  // line.
  Line l = make_line(fmt, options, *state_);
  l.x.assign(x.begin(), x.end());
  l.y.assign(y.begin(), y.end());
  state_->lines.push_back(std::move(l));
  state_->y_view_stale = true;
}

void Axes::plot(std::span<const double> x, std::span<const double> y, const LineOptions& options) {
  plot(x, y, {}, options);
}

void Axes::semilogy(std::span<const double> x, std::span<const double> y, std::string_view fmt,
                    const LineOptions& options) {
  // plot runs first: if it throws, the scale stays as it was. It also marks the y view stale, so
  // switching to log needs no mark of its own.
  plot(x, y, fmt, options);
  state_->ylog = true;
}

void Axes::semilogy(std::span<const double> x, std::span<const double> y,
                    const LineOptions& options) {
  semilogy(x, y, {}, options);
}

void Axes::axhline(double y, const LineOptions& options) {
  // Line2D's default colour is C0 and an axhline does not advance the cycle.
  AxesState scratch;
  Line l = make_line({}, options, scratch);
  l.horizontal = true;
  l.level = y;
  // Matplotlib compares the level with the view limits of this moment (autoscaled from the
  // lines so far) and asks for the y axis to be autoscaled again only when it lies outside them;
  // the level is in the data limits either way.
  const auto [low, high] = detail::y_view(*state_);
  // The view is computed before the new line is pushed and then pinned, so the level itself cannot
  // shift it. With a view of 0 to 10, a level of 5 keeps the pinned view, while 12 marks it stale
  // below. Explicit limits leave the stored view alone.
  if (!state_->ylim) {
    state_->y_view = std::pair{low, high};
    state_->y_view_stale = false;
  }
  state_->lines.push_back(std::move(l));
  if (y < low || y > high) state_->y_view_stale = true;
}

void Axes::set_xlabel(std::string text, const TextOptions& options) {
  state_->xlabel_color = options.color.empty() ? "" : color_hex(options.color);
  state_->xlabel = std::move(text);
}

void Axes::set_ylabel(std::string text, const TextOptions& options) {
  state_->ylabel_color = options.color.empty() ? "" : color_hex(options.color);
  state_->ylabel = std::move(text);
}

void Axes::set_title(std::string text) { state_->title = std::move(text); }

void Axes::set_yscale(std::string_view scale) {
  if (scale == "log")
    state_->ylog = true;
  else if (scale == "linear")
    state_->ylog = false;
  else
    throw ValueError("'" + std::string(scale) +
                     "' is not a valid value for scale; supported values are 'linear', 'log'");
  // Reached only for a valid scale name; a view autoscaled for the other scale may not suit the
  // new one.
  state_->y_view_stale = true;
}

void Axes::set_xlim(double low, double high) {
  check_limits(low, high, "x");
  // A shared x axis has one set of limits: keep them on the panel that owns the axis.
  AxesState* owner = state_->host != nullptr ? state_->host : state_;
  owner->xlim = std::pair{low, high};
}

void Axes::set_ylim(double low, double high) {
  check_limits(low, high, "y");
  // Kept on this axes even for a twin, unlike the x limits: host and twin have independent y
  // ranges.
  state_->ylim = std::pair{low, high};
}

void Axes::grid(bool visible, const GridOptions& options) {
  // Both option checks come before the assignments, so a refused call leaves the previous grid
  // settings in place.
  if (options.which != "major" && options.which != "minor" && options.which != "both")
    throw ValueError("which must be 'major', 'minor' or 'both', not '" + options.which + "'");
  (void)dash_pattern(options.linestyle);
  state_->grid = visible;
  state_->grid_options = options;
}

std::vector<LegendHandle> Axes::legend_handles() const { return labelled_lines(*state_); }

// The handles are collected now, so lines plotted after this call are not in the stored list.
void Axes::legend(const LegendOptions& options) { legend(legend_handles(), options); }

// The legend keeps the raw axes pointers of its handles without owning them; a handle from another
// figure needs that figure to stay alive while this legend is in use.
void Axes::legend(std::vector<LegendHandle> handles, const LegendOptions& options) {
  detail::check_legend_location(options.loc);
  if (options.ncol < 1) throw ValueError("ncol must be at least 1");
  for (const LegendHandle& h : handles)
    if (h.axes == nullptr || h.line >= h.axes->lines.size())
      throw ValueError("legend handle does not name a line");
  state_->legend = detail::Legend{std::move(handles), options};
}

// Host and twin point at each other, and the two checks keep that to one pair: a twin has no twin
// of its own, and a host gets at most one. Both share a panel number.
Axes& Axes::twinx() {
  if (state_->host != nullptr) throw std::logic_error("twinx of a twin axes is not supported");
  if (state_->twin != nullptr) throw std::logic_error("this axes already has a twin");
  AxesState& twin = figure_->states.emplace_back();
  twin.panel = state_->panel;
  twin.host = state_;
  state_->twin = &twin;
  // Twins are appended after the panels, so panel indices do not shift: with nrows = 2 the panels
  // are 0 and 1, and the first twin is 2 and becomes current.
  figure_->axes.push_back(Axes(figure_, &twin));
  figure_->current = figure_->axes.size() - 1;
  return figure_->axes.back();
}

// ---------------------------------------------------------------------------------------------
// Figure

Figure::Figure(const SubplotsOptions& options) : state_(std::make_unique<FigureState>()) {
  if (options.nrows < 1)
    throw ValueError("Number of rows must be a positive integer, not " +
                     std::to_string(options.nrows));
  if (!options.height_ratios.empty()) {
    if (options.height_ratios.size() != std::size_t(options.nrows))
      throw ValueError(
          "Expected the given number of height ratios to match the number of "
          "rows of the grid");
    // NaN fails r > 0 and is refused along with zero and negative ratios.
    for (double r : options.height_ratios)
      if (!(r > 0) || !std::isfinite(r)) throw ValueError("height ratios must be positive");
  }
  const auto [w, h] = options.figsize;
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
    throw ValueError("figure size must be positive finite values, not (" + support::repr(w) + ", " +
                     support::repr(h) + ")");
  if (!options.layout.empty() && options.layout != "tight" && options.layout != "constrained")
    throw ValueError("Invalid value for 'layout': '" + options.layout + "'");
  // Stored only after all checks; the loop below then makes one state and one Axes per row, in the
  // same order, so index i is panel i.
  state_->options = options;
  for (int i = 0; i < options.nrows; ++i) {
    AxesState& s = state_->states.emplace_back();
    s.panel = std::size_t(i);
    state_->axes.push_back(Axes(state_.get(), &s));
  }
  state_->current = 0;
}

// Defaulted here, where FigureState is a complete type, as destroying the unique_ptr requires. A
// move hands over the pointer and leaves the state at its address, so existing Axes stay valid.
Figure::Figure(Figure&&) noexcept = default;
Figure& Figure::operator=(Figure&&) noexcept = default;
Figure::~Figure() = default;

Axes& Figure::panel(std::size_t i) {
  // The bound is nrows, not axes.size(), so a twin cannot be reached by a panel index.
  if (i >= std::size_t(state_->options.nrows))
    throw std::out_of_range("panel " + std::to_string(i) + " of a figure with " +
                            std::to_string(state_->options.nrows) + " rows");
  return state_->axes[i];
}

Axes& Figure::gca() { return state_->axes[state_->current]; }

void Figure::tight_layout() { state_->options.layout = "tight"; }

// Only show looks at this flag; savefig and script still work on a closed figure.
void Figure::close() { state_->closed = true; }

Figure subplots(const SubplotsOptions& options) { return Figure(options); }

// The lower-cased extension just selects the terminal; the output keeps the caller's spelling.
// "out.PNG" gives pngcairo and "out.PNG", "out" gives "out.png", and "run1.5" is refused because
// its extension is ".5".
Target file_target(const std::filesystem::path& path, double dpi) {
  std::string ext = path.extension().string();
  // The unsigned char parameter matters: std::tolower is undefined for negative char values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  std::string output = path.string();
  if (ext.empty()) {
    ext = ".png";
    output += ext;
  }
  if (ext == ".png") return {"pngcairo", output, dpi};
  if (ext == ".svg") return {"svg", output, dpi};
  if (ext == ".pdf") return {"pdfcairo", output, dpi};
  throw ValueError("Format '" + ext.substr(1) +
                   "' is not supported (supported formats: pdf, png, svg)");
}

std::string Figure::script(const Target& target) const {
  return detail::render_script(*state_, target);
}

void Figure::savefig(const std::filesystem::path& path, double dpi) const {
  // Resolved first, so an unsupported extension throws before gnuplot is started.
  const Target target = file_target(path, dpi);
  const GnuplotRun run = run_gnuplot(script(target), gnuplot_deadlines().render);
  if (run.status != 0)
    throw RuntimeError("gnuplot could not draw the figure: " + failure_reason(run));
  // A zero status alone does not prove there is an image. Both checks precede write_file, so a
  // failed drawing leaves an existing file at the path untouched.
  if (run.output.empty())
    throw RuntimeError("gnuplot wrote no image of the figure" +
                       (run.errors.empty() ? std::string() : ": " + failure_reason(run)));
  write_file(target.output, run.output);
}

void Figure::show() const {
  if (state_->closed) return;
  const WindowTerminal window = window_terminal();
  if (window.name.empty()) {
    warn("UserWarning", "the figure cannot be shown: " + window.unavailable);
    return;
  }
  // The target has no output file and the default 100 dpi. With window_open the render deadline
  // applies until gnuplot reports the window; after that the wait has no limit.
  const GnuplotRun run =
      run_gnuplot(script({window.name}), gnuplot_deadlines().render, GnuplotWait::window_open);
  if (run.status != 0)
    throw RuntimeError("gnuplot could not show the figure in a " + window.name +
                       " window: " + failure_reason(run));
}

}  // namespace support::plot
