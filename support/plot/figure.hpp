#pragma once
// A small figure model with the Matplotlib calls the carrier-statistics programs make, rendered
// by gnuplot: a figure becomes one gnuplot script (data inline) that is piped into `gnuplot`,
// which draws the image on its standard output.
//
// Usage (each call is the Matplotlib call of the same name; keyword arguments are the fields of
// the option structs, written as designated initializers in the order the struct declares them):
//
//   namespace plot = support::plot;
//   plot::Figure fig = plot::subplots({.nrows = 2, .figsize = {8, 9}, .sharex = true,
//                                      .height_ratios = {2, 1}});
//   plot::Axes& ax1 = fig.panel(0);
//   ax1.semilogy(T, n, "r-", {.linewidth = 2, .label = "n (electrons)"});
//   ax1.plot(T, Nd, "--", {.label = "$N_D^+$"});          // colour: the next of the cycle
//   ax1.set_ylim(1e10, 1e22);
//   ax1.set_ylabel("Density [cm$^{-3}$]");
//   ax1.grid(true, {.which = "both", .alpha = 0.3});
//   ax1.legend();                                          // loc "best"
//   plot::Axes& ax2 = ax1.twinx();                         // a second y axis on the right
//   ax2.plot(T, Ef, "k-", {.label = "$E_f$"});
//   ax2.axhline(0.0, {.color = "gray", .linestyle = ":", .label = "$E_v$"});
//   std::vector<plot::LegendHandle> h = ax1.legend_handles(), h2 = ax2.legend_handles();
//   h.insert(h.end(), h2.begin(), h2.end());
//   ax1.legend(h, {.loc = "center left", .bbox_to_anchor = std::pair{1.12, 0.5}});
//   fig.gca().set_title("...");                            // pyplot title(): current axes
//   fig.tight_layout();
//   fig.savefig("out.png", 150);                           // 8 x 9 in at 150 dpi: 1200 x 1350 px
//   fig.show();                                            // blocks until the window is closed
//   fig.close();
//
// Texts (labels, titles, legend entries) may hold Matplotlib mathtext between dollar signs
// ($N_D^+$, cm$^{-3}$, $\mathrm{cm^{-3}}$); it is drawn as gnuplot enhanced text.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace support::plot {

// Keyword arguments of plot, semilogy and axhline.
struct LineOptions {
  std::string color{};      // Matplotlib name ("r", "black", "darkgreen", "tab:blue") or "#rrggbb";
                            // empty: the format string's colour, else the next of the cycle
  std::string linestyle{};  // "-", "--", "-.", ":"; empty: the format string's, else solid
  double linewidth = 1.5;   // points
  double alpha = 1.0;
  std::string label{};  // legend entry; empty (or starting with '_'): not in any legend
};

// Keyword arguments of set_xlabel / set_ylabel.
struct TextOptions {
  std::string color{};  // empty: black
};

// Keyword arguments of grid.
struct GridOptions {
  std::string which = "major";  // "major", "minor" or "both"
  std::string linestyle = "-";
  double alpha = 1.0;
};

// Keyword arguments of legend.
struct LegendOptions {
  // "best", "upper right", "upper left", "lower left", "lower right", "right", "center left",
  // "center right", "lower center", "upper center", "center".
  std::string loc = "best";
  int ncol = 1;
  // The point (axes fraction) that the corner or edge named by `loc` is placed at.
  std::optional<std::pair<double, double>> bbox_to_anchor{};
};

// Keyword arguments of subplots (one column of panels).
struct SubplotsOptions {
  int nrows = 1;
  std::pair<double, double> figsize{6.4, 4.8};  // inches (width, height)
  bool sharex = false;
  std::vector<double> height_ratios{};  // empty: equal heights
  std::string layout{};                 // "", "tight" or "constrained"
};

class Figure;
namespace detail {
struct FigureState;
struct AxesState;
}  // namespace detail

// One line of an axes, as get_legend_handles_labels returns it: legend() takes a list of them,
// so one legend can hold the lines of several axes.
struct LegendHandle {
  const detail::AxesState* axes = nullptr;
  std::size_t line = 0;
};

// A set of axes: one panel, or the twin of a panel made by twinx. Owned by its Figure; the
// reference stays valid while the Figure lives (also across moves of the Figure).
class Axes {
 public:
  // Matplotlib's plot(x, y, fmt, **kw): x and y of equal length (else ValueError); a point whose
  // x or y is not finite (or not positive on a log axis) is not drawn and breaks the line.
  void plot(std::span<const double> x, std::span<const double> y, std::string_view fmt = {},
            const LineOptions& options = {});
  void plot(std::span<const double> x, std::span<const double> y, const LineOptions& options);
  // plot, then a logarithmic y axis.
  void semilogy(std::span<const double> x, std::span<const double> y, std::string_view fmt = {},
                const LineOptions& options = {});
  void semilogy(std::span<const double> x, std::span<const double> y, const LineOptions& options);
  // A horizontal line across the axes at y (data units). It re-scales the y axis only when y lies
  // outside the view limits of the moment; it counts in the data limits that any later
  // autoscaling uses.
  void axhline(double y, const LineOptions& options = {});

  void set_xlabel(std::string text, const TextOptions& options = {});
  void set_ylabel(std::string text, const TextOptions& options = {});
  void set_title(std::string text);
  void set_yscale(std::string_view scale);  // "linear" or "log"; else ValueError
  // Limits as given (low > high inverts the axis); NaN or infinite: ValueError.
  void set_xlim(double low, double high);
  void set_ylim(double low, double high);
  void grid(bool visible = true, const GridOptions& options = {});

  // The lines of this axes that carry a label, in drawing order.
  std::vector<LegendHandle> legend_handles() const;
  // A legend of this axes' labelled lines, or of the given handles (from any axes).
  void legend(const LegendOptions& options = {});
  void legend(std::vector<LegendHandle> handles, const LegendOptions& options);

  // A second y axis on the right sharing this axes' x axis; it becomes the current axes.
  Axes& twinx();

 private:
  friend class Figure;
  Axes(detail::FigureState* figure, detail::AxesState* state) : figure_(figure), state_(state) {}
  detail::FigureState* figure_;
  detail::AxesState* state_;
};

// Where a script draws: a gnuplot terminal, the file savefig writes the image to (empty for a
// window) and the resolution in dots per inch (pixel size = inches x dpi for raster and window
// terminals). A file terminal draws on gnuplot's standard output: the script never names the
// file.
struct Target {
  std::string terminal;  // "pngcairo", "svg", "pdfcairo", "qt", "wxt" or "x11"
  std::string output{};
  double dpi = 100.0;
};

// The target savefig uses for a path: the format from the extension, case-insensitive (.png,
// .svg, .pdf); no extension: PNG with ".png" appended, as Matplotlib does; another extension:
// ValueError naming it.
Target file_target(const std::filesystem::path& path, double dpi);

class Figure {
 public:
  explicit Figure(const SubplotsOptions& options = {});
  Figure(Figure&&) noexcept;
  Figure& operator=(Figure&&) noexcept;
  ~Figure();

  // Panel i from the top (0 <= i < nrows; else std::out_of_range).
  Axes& panel(std::size_t i);
  // The current axes: the last one created (a twin once twinx has been called).
  Axes& gca();

  void tight_layout();

  // Writes the figure to `path` (format from the extension): gnuplot draws the image, then it
  // is written to the path as given (write_file), so the file is complete and closed when this
  // returns. Needs gnuplot: OSError naming gnuplot when it cannot be started; RuntimeError naming
  // gnuplot when it fails, writes no image or passes its deadline; Python's OSError for the
  // file (FileNotFoundError, PermissionError, ...) when it cannot be written.
  void savefig(const std::filesystem::path& path, double dpi = 100.0) const;
  // Opens a window (qt, wxt or x11) and returns when it is closed. Without a display
  // (DISPLAY / WAYLAND_DISPLAY unset), without gnuplot or when gnuplot has no window terminal,
  // warns once per run ("UserWarning: the figure cannot be shown: no display") and returns.
  // After close(), does nothing. RuntimeError when gnuplot fails or passes its deadline before
  // the window is open.
  void show() const;
  void close();

  // The complete gnuplot script that draws this figure on `target`.
  std::string script(const Target& target) const;

 private:
  std::unique_ptr<detail::FigureState> state_;
};

// pyplot.subplots(nrows, 1, figsize=..., sharex=..., gridspec_kw={"height_ratios": ...},
// layout=...): nrows >= 1 and, when given, one positive height ratio per row (else ValueError).
Figure subplots(const SubplotsOptions& options = {});

}  // namespace support::plot
