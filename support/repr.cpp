/*
 * Formats a double by taking the shortest round-trip digits from the standard library and laying
 * them out again. Sign, digits and decimal exponent are separated first; the exponent then decides
 * between positional and scientific form.
 */
#include "support/repr.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace support {

std::string repr(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  // Shortest round-trip digits in scientific form: d.ddde±X.
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  std::string_view text(buf, std::size_t(res.ptr - buf));
  std::string out;
  if (text.front() == '-') {
    out = "-";
    text.remove_prefix(1);
  }
  const auto e_pos = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e_pos))
    if (c != '.') digits += c;
  const int exponent = std::atoi(std::string(text.substr(e_pos + 1)).c_str());
  const int n = int(digits.size());
  if (exponent >= -4 && exponent < 16) {
    if (exponent < 0) {
      out += "0.";
      // 0.045 arrives as 4.5e-02: digits 45 and exponent -2 give one zero before them.
      out.append(std::size_t(-exponent - 1), '0');
      out += digits;
    } else if (exponent + 1 >= n) {
      out += digits;
      // 1500 has digits 15 and exponent 3, so two zeros follow.
      out.append(std::size_t(exponent + 1 - n), '0');
      out += ".0";
    } else {
      // 12.5 has digits 125 and exponent 1: two go before the point.
      out += digits.substr(0, std::size_t(exponent + 1));
      out += '.';
      out += digits.substr(std::size_t(exponent + 1));
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (n > 1) {
    out += '.';
    out += digits.substr(1);
  }
  char exp_text[16];
  std::snprintf(exp_text, sizeof exp_text, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + exp_text;
}

}  // namespace support
