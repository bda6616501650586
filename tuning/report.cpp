/*
 * Formats the benchmark's text: the header passes nmax through group_thousands, while result and
 * skipped lines pad their labels to one shared width so that the columns line up.
 */
#include "tuning/report.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "support/numeric/median.hpp"
#include "support/runtime/errors.hpp"
#include "support/text/cformat.hpp"

namespace Tamsin {

std::string group_thousands(std::int64_t n) {
  // Work on the magnitude as unsigned so that the most negative value has one too.
  const std::uint64_t magnitude =
      n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  const std::string digits = std::to_string(magnitude);
  std::string out = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma precedes a digit when the count still to write, this one included, is a multiple of
    // three: 1234567 gets one at i = 1 (6 left) and i = 4 (3 left). Testing i > 0 keeps 123456
    // from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string pi_header_line(std::int64_t nmax, std::int64_t repeat) {
  return "Midpoint Riemann sum: nmax=" + group_thousands(nmax) +
         ", repeat=" + std::to_string(repeat);
}

std::string pi_report_line(std::string_view name, double value, std::span<const double> times) {
  // Must come before the formatting, since std::ranges::min is undefined on an empty range.
  if (times.empty()) throw support::ValueError("a report line needs at least one run time");
  // The precision bounds the read to name.size() characters, as a string_view need not be
  // null-terminated.
  return support::cformat("%-*.*s pi=%.15f  abs.error=%.3e  median=%.6f s  min=%.6f s", label_width,
                          static_cast<int>(name.size()), name.data(), value,
                          std::fabs(value - std::numbers::pi), support::median(times),
                          std::ranges::min(times));
}

std::string skipped_line(std::string_view name) {
  return support::cformat("%-*.*s skipped (package or usable GPU unavailable)", label_width,
                          static_cast<int>(name.size()), name.data());
}

}  // namespace Tamsin
