#pragma once
#include <string>
#include <string_view>

namespace support {

// The shortest decimal text that reads back as the same double, laid out as Python's repr:
// positional with at least one digit after the point for 1e-4 <= |x| < 1e16 ("1.0", "0.045"),
// otherwise mantissa and exponent with a sign and at least two digits ("1e+16", "1e-05");
// "nan", "inf", "-inf".
std::string repr(double x);

// Python's repr of a text: 'abc', "it's", with backslash escapes for what str.isprintable()
// rejects ('\x1c', '\uffff', '\U000e0001'); a byte that is not UTF-8 shows as Python's
// surrogate escape ('\udcff').
std::string py_str_repr(std::string_view text);

}  // namespace support
