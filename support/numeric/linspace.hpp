#pragma once
// Sweeps with NumPy's own formulas: temperatures and row selections depend on the last bits.
#include <vector>

namespace support {

// numpy.linspace(start, stop, num): start + i*step, the last point set to stop exactly.
// num < 0: ValueError; more points than memory holds: std::bad_alloc (Python's MemoryError).
std::vector<double> linspace(double start, double stop, long num);

// numpy.arange(start, stop, step) for doubles: ceil((stop - start)/step) points
// start + i*delta, with delta = (start + step) - start as NumPy fills the array.
std::vector<double> arange(double start, double stop, double step);

}  // namespace support
