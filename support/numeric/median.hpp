#pragma once
// The median of run times as the benchmarks report it (Python's statistics.median): the times
// sorted ascending; the middle one for an odd count, the two middle ones added and halved for
// an even count. An empty list is a ValueError.
#include <algorithm>
#include <span>
#include <vector>

#include "support/runtime/errors.hpp"

namespace support {

inline double median(std::span<const double> times) {
  if (times.empty()) throw ValueError("no median for empty data");
  std::vector<double> sorted(times.begin(), times.end());
  std::ranges::sort(sorted);
  const std::size_t mid = sorted.size() / 2;
  if (sorted.size() % 2 == 1) return sorted[mid];
  return (sorted[mid - 1] + sorted[mid]) / 2;
}

}  // namespace support
