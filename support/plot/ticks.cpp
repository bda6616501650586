#include "support/plot/ticks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace support::plot {
namespace {

constexpr double tick_label_pt = 10.0;  // xtick.labelsize / ytick.labelsize: "medium"
constexpr int max_bins = 9;             // MaxNLocator's default nbins cap for 'auto'
// Relative slack when deciding whether a tick lies inside the view (Matplotlib's own
// interval test allows a few ulps; a wider slack keeps an end tick that rounding moved).
constexpr double view_slack = 1e-10;
// _Edge_integer's tolerance with no offset.
constexpr double edge_tol = 1e-10;

int tick_space(double length_pt, bool x_axis) {
  return int(std::floor(length_pt / (tick_label_pt * (x_axis ? 3.0 : 2.0))));
}

bool inside(double v, double lo, double hi) {
  const double slack = view_slack * (hi - lo);
  return v >= lo - slack && v <= hi + slack;
}

std::string with_minus_sign(std::string s) {
  if (!s.empty() && s[0] == '-') s.replace(0, 1, "\u2212");
  return s;
}

// ScalarFormatter._set_format: the fewest decimals that tell the ticks apart at 1e-3 of their
// range, then "%1.Nf".
std::vector<std::string> scalar_labels(const std::vector<double>& locs, double lo, double hi) {
  std::vector<double> span = locs;
  if (locs.size() < 2) {
    span.push_back(lo);
    span.push_back(hi);
  }
  const auto [mn, mx] = std::minmax_element(span.begin(), span.end());
  double range = *mx - *mn;
  if (range == 0)
    for (double v : span) range = std::max(range, std::abs(v));
  if (range == 0) range = 1;
  const int oom = int(std::floor(std::log10(range)));
  int decimals = std::max(0, 3 - oom);
  const double thresh = 1e-3 * std::pow(10.0, oom);
  for (; decimals >= 0; --decimals) {
    double worst = 0;
    const double scale = std::pow(10.0, decimals);
    for (double v : locs) worst = std::max(worst, std::abs(v - std::nearbyint(v * scale) / scale));
    if (worst >= thresh) break;
  }
  ++decimals;
  std::vector<std::string> labels;
  for (double v : locs) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%1.*f", decimals, v == 0 ? 0.0 : v);
    std::string s = buf;
    // "-0.00" is drawn as "0.00", as the formatter's rounding makes it.
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
    labels.push_back(with_minus_sign(s));
  }
  return labels;
}

}  // namespace

std::vector<Tick> linear_ticks(double v0, double v1, double length_pt, bool x_axis) {
  const double lo = std::min(v0, v1), hi = std::max(v0, v1);
  std::vector<Tick> ticks;
  if (!(hi > lo) || !std::isfinite(hi - lo)) return ticks;
  const int nbins = std::max(std::min(tick_space(length_pt, x_axis), max_bins), 1);
  const double raw_step = (hi - lo) / nbins;
  const double scale = std::pow(10.0, std::floor(std::log10(raw_step)));
  // MaxNLocator's extended steps: the decade below and above [1, 2, 2.5, 5, 10].
  constexpr std::array<double, 10> steps{0.1, 0.2, 0.25, 0.5, 1, 2, 2.5, 5, 10, 20};
  std::size_t istep = 0;
  while (istep + 1 < steps.size() && steps[istep] * scale < raw_step) ++istep;
  std::vector<double> locs;
  for (std::size_t k = istep + 1; k-- > 0;) {
    const double step = steps[k] * scale;
    const double best_vmin = std::floor(lo / step) * step;
    // _Edge_integer.le / .ge: a remainder within tolerance of a whole step counts as one.
    double low = std::floor((lo - best_vmin) / step);
    if (std::abs((lo - best_vmin) / step - low - 1) < edge_tol) low += 1;
    double high = std::floor((hi - best_vmin) / step);
    if (std::abs((hi - best_vmin) / step - high) >= edge_tol) high += 1;
    locs.clear();
    for (double i = low; i <= high; ++i) {
      const double v = i * step + best_vmin;
      if (inside(v, lo, hi)) locs.push_back(v);
    }
    if (locs.size() >= 2) break;
  }
  const std::vector<std::string> labels = scalar_labels(locs, lo, hi);
  for (std::size_t i = 0; i < locs.size(); ++i) ticks.push_back({locs[i], labels[i], false});
  return ticks;
}

std::vector<Tick> log_ticks(double v0, double v1, double length_pt, bool x_axis) {
  const double lo = std::min(v0, v1), hi = std::max(v0, v1);
  std::vector<Tick> ticks;
  if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi)) return ticks;
  const int numticks = std::clamp(tick_space(length_pt, x_axis), 2, max_bins);
  const double log_lo = std::log10(lo), log_hi = std::log10(hi);
  const int numdec = int(std::floor(log_hi) - std::ceil(log_lo));
  int stride = numdec / numticks + 1;
  if (stride >= numdec) stride = std::max(1, numdec - 1);
  const bool minor = numdec <= 10 && stride == 1;
  for (int d = int(std::floor(log_lo)) - stride; d <= int(std::ceil(log_hi)) + stride;
       d += stride) {
    const double decade = std::pow(10.0, d);
    if (inside(d, log_lo, log_hi)) {
      // LogFormatterSciNotation's label, in mathtext as Matplotlib writes it.
      const std::string label = "$\\mathdefault{10^{" + std::to_string(d) + "}}$";
      ticks.push_back({decade, label, false});
    }
    if (!minor) continue;
    for (int sub = 2; sub <= 9; ++sub)
      if (inside(std::log10(sub * decade), log_lo, log_hi))
        ticks.push_back({sub * decade, {}, true});
  }
  return ticks;
}

}  // namespace support::plot
