#pragma once
#include <string>

namespace support {

// The shortest decimal text that reads back as the same double, laid out as Python's repr:
// positional with at least one digit after the point for 1e-4 <= |x| < 1e16 ("1.0", "0.045"),
// otherwise mantissa and exponent with a sign and at least two digits ("1e+16", "1e-05");
// "nan", "inf", "-inf".
std::string repr(double x);

}  // namespace support
