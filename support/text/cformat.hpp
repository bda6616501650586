#pragma once
// printf-style formatting into a std::string, with the C library's meaning of each conversion
// (%.1e gives "1.0e+17": a sign and at least two exponent digits).
#include <string>

namespace support {

[[gnu::format(printf, 1, 2)]] std::string cformat(const char* format, ...);

}  // namespace support
