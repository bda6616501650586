#pragma once
// The benchmark's printed lines and the statistics they carry. Pure functions returning the
// line without its line feed, so the layout can be checked without running anything.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Tamsin {

// Labels are left-justified in this many columns; a longer label is kept whole.
inline constexpr int label_width = 18;

// "1234567" -> "1,234,567": digits grouped in threes by commas, a sign kept in front.
std::string group_thousands(std::int64_t n);

// "Midpoint Riemann sum: nmax=1,000,000, repeat=3"
std::string pi_header_line(std::int64_t nmax, std::int64_t repeat);

// Label, the estimate with 15 decimals, |value - pi| with 3 decimals in exponent form, then the
// median and the smallest of the run times (seconds, 6 decimals). Empty times: ValueError.
std::string pi_report_line(std::string_view name, double value, std::span<const double> times);

// The line printed for a method that this build cannot run.
std::string skipped_line(std::string_view name);

}  // namespace Tamsin
