/*
 * Builds evenly spaced arrays, by point count in linspace and by step in arange. Both fill the
 * array from the index rather than by repeated addition, so rounding errors do not pile up along
 * it.
 */
#include "support/numeric/linspace.hpp"

#include <cmath>
#include <new>
#include <string>

#include "support/runtime/errors.hpp"

namespace support {

std::vector<double> linspace(double start, double stop, long num) {
  if (num < 0)
    throw ValueError("Number of samples, " + std::to_string(num) + ", must be non-negative.");
  // More points than an array can hold is NumPy's MemoryError, as a count that fits but cannot
  // be allocated is.
  if (static_cast<unsigned long>(num) > std::vector<double>().max_size()) throw std::bad_alloc();
  std::vector<double> y(static_cast<std::size_t>(num));
  const long div = num - 1;
  const double delta = stop - start;
  if (div > 0) {
    const double step = delta / double(div);
    // When delta / div underflows to 0, i / div is scaled by delta instead, which can still be
    // non-zero.
    for (long i = 0; i < num; ++i)
      y[std::size_t(i)] =
          (step == 0 ? (double(i) / double(div)) * delta : double(i) * step) + start;
    y.back() = stop;
  } else if (num == 1) {
    y[0] = 0.0 * delta + start;
  }
  return y;
}

std::vector<double> arange(double start, double stop, double step) {
  if (step == 0) throw ZeroDivisionError("division by zero");
  // From 0 to 1 by 0.3 this is ceil(3.33) = 4 points: 0, 0.3, 0.6, 0.9.
  const double length = std::ceil((stop - start) / step);
  if (std::isnan(length)) throw ValueError("arange: cannot compute length");
  if (!(length > 0)) return {};
  // Tested before the cast, since converting an infinite length to an integer is undefined.
  if (length > 1e9) throw ValueError("arange: maximum allowed size exceeded");
  const auto n = static_cast<std::size_t>(length);
  std::vector<double> y(n);
  const double delta = (start + step) - start;
  for (std::size_t i = 0; i < n; ++i) y[i] = start + double(i) * delta;
  if (n > 1) y[1] = start + step;
  return y;
}

}  // namespace support
