#include "support/cli/py_number.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

#include "support/runtime/errors.hpp"
#include "support/text/py_unicode.hpp"
#include "support/text/repr.hpp"
#include "support/text/utf8.hpp"

namespace support {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The digits of Python's int()/float() grammar: digits with single underscores between them.
// Returns the length of the digit part at the start of `text` (0 when there is none) and
// appends the digits without underscores to `out`.
std::size_t scan_digits(std::string_view text, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (is_ascii_digit(text[i])) {
      out += text[i++];
    } else if (text[i] == '_' && i > 0 && i + 1 < text.size() && is_ascii_digit(text[i + 1])) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20) && std::isalpha(static_cast<unsigned char>(x));
         });
}

}  // namespace

std::int64_t parse_int(std::string_view text) {
  const std::string s = py_unicode::number_text(utf8::decode(text));
  auto invalid = [&] {
    return ValueError("invalid literal for int() with base 10: " + py_str_repr(text));
  };
  std::size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) ++i;
  std::string digits;
  const std::size_t used = scan_digits(std::string_view(s).substr(i), digits);
  if (used == 0 || i + used != s.size()) throw invalid();
  std::uint64_t magnitude = 0;
  const std::from_chars_result read =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                       : std::uint64_t(std::numeric_limits<std::int64_t>::max());
  // Python's int() is unbounded, but a count beyond 64 bits would fail or run for ever later:
  // such a text is refused here, a deliberate difference ("invalid int value" in the parser).
  if (read.ec != std::errc() || magnitude > limit)
    throw ValueError("integer out of range (int64) for " + py_str_repr(text));
  return negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
}

double parse_float(std::string_view text) {
  const std::string s = py_unicode::number_text(utf8::decode(text));
  auto invalid = [&] {
    return ValueError("could not convert string to float: " + py_str_repr(text));
  };
  std::size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) ++i;
  const std::string_view body = std::string_view(s).substr(i);
  if (iequals(body, "inf") || iequals(body, "infinity"))
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  if (iequals(body, "nan"))
    return negative ? -std::numeric_limits<double>::quiet_NaN()
                    : std::numeric_limits<double>::quiet_NaN();

  std::string number = negative ? "-" : "";
  std::size_t at = i;
  const std::size_t whole = scan_digits(std::string_view(s).substr(at), number);
  at += whole;
  std::size_t fraction = 0;
  if (at < s.size() && s[at] == '.') {
    number += '.';
    ++at;
    fraction = scan_digits(std::string_view(s).substr(at), number);
    at += fraction;
  }
  if (whole == 0 && fraction == 0) throw invalid();
  if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
    number += 'e';
    ++at;
    if (at < s.size() && (s[at] == '-' || s[at] == '+')) number += s[at++];
    const std::size_t exponent = scan_digits(std::string_view(s).substr(at), number);
    if (exponent == 0) throw invalid();
    at += exponent;
  }
  if (at != s.size()) throw invalid();
  double value = 0.0;
  const std::from_chars_result read =
      std::from_chars(number.data(), number.data() + number.size(), value);
  // Out of range: strtod gives what Python does, an infinity or a (signed) zero or subnormal.
  if (read.ec == std::errc::result_out_of_range) return std::strtod(number.c_str(), nullptr);
  return value;
}

}  // namespace support
