#pragma once
// Python's int() and float() of a text, as the parser's types int and float apply them to the
// words of a command line.
#include <cstdint>
#include <string_view>

namespace support {

// Python's int() of a text: surrounding white space, an optional sign, decimal digits of any
// script ("１２", "٣") with single underscores between them. ValueError otherwise, and for a
// value outside int64.
std::int64_t parse_int(std::string_view text);

// Python's float() of a text: white space, sign, digits with single underscores, a point,
// an exponent, "inf", "infinity", "nan" in any case; too large a value is an infinity.
// ValueError otherwise.
double parse_float(std::string_view text);

}  // namespace support
