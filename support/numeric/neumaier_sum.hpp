#pragma once
// Compensated summation (Neumaier's improvement of Kahan's): the running correction c collects
// the low-order bits that each addition s + y loses, taking the error term from whichever
// operand is larger in magnitude, so it stays exact even when a term outweighs the sum.
// The sum starts from the first term itself (0 + y is y exactly), and the correction is added
// only when it is non-zero and finite, so an overflow in the correction cannot spoil s.
#include <cmath>
#include <ranges>

namespace support {

// Works on any input range of doubles, including a lazy view whose terms are computed only when
// asked for and never stored: the range is walked once, in order.
template <std::ranges::input_range Terms>
double neumaier_sum(Terms&& terms) {
  auto it = std::ranges::begin(terms);
  const auto end = std::ranges::end(terms);
  if (it == end) return 0.0;
  double s = *it;
  double c = 0.0;
  for (++it; it != end; ++it) {
    const double y = *it;
    const double t = s + y;
    if (std::fabs(s) >= std::fabs(y)) {
      c = c + ((s - t) + y);
    } else {
      c = c + ((y - t) + s);
    }
    s = t;
  }
  return (c != 0.0 && std::isfinite(c)) ? s + c : s;
}

}  // namespace support
