/*
 * Maps data values to axis positions and measures tick labels, using the limits and ticks already
 * stored.
 */
#include "support/plot/view.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/plot/mathtext.hpp"

namespace support::plot::detail {

double AxisView::fraction(double v) const {
  if (log) {
    // The negated test also catches NaN.
    if (!(v > 0)) return std::numeric_limits<double>::quiet_NaN();
    return (std::log10(v) - std::log10(v0)) / (std::log10(v1) - std::log10(v0));
  }
  // Inverted limits work: from 10 to 0, 2 lies at 0.8.
  return (v - v0) / (v1 - v0);
}

double AxisView::max_label_em() const {
  double w = 0;
  for (const Tick& t : ticks)
    if (!t.label.empty()) w = std::max(w, figure_text(t.label).width_em);
  return w;
}

}  // namespace support::plot::detail
