/*
 * Writes doubles and texts in Python's repr form. A double is first split into its shortest digits
 * and a decimal exponent, which are then laid out again; a text is decoded to code points, escaped
 * one by one and encoded back to UTF-8.
 */
#include "support/text/repr.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/text/py_unicode.hpp"
#include "support/text/utf8.hpp"

namespace support {

std::string repr(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  // Shortest round-trip digits in scientific form: d.ddde±X.
  char buf[40];
  // Without a precision argument to_chars gives the fewest digits that round-trip; the longest
  // result, such as -1.7976931348623157e+308, takes 24 characters.
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  std::string_view text(buf, std::size_t(res.ptr - buf));
  std::string out;
  // The sign is taken from the text, so negative zero comes out as -0.0.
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
      // 0.045 arrives as 4.5e-02: digits 45 and exponent -2 give one zero after the point.
      out.append(std::size_t(-exponent - 1), '0');
      out += digits;
    } else if (exponent + 1 >= n) {
      out += digits;
      // 1500 has digits 15 and exponent 3, so two zeros are added before the .0 ending.
      out.append(std::size_t(exponent + 1 - n), '0');
      out += ".0";
    } else {
      // 12.5 has digits 125 and exponent 1, so the point goes after two digits.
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

std::string py_str_repr(std::string_view text) {
  const std::u32string decoded = utf8::decode(text);
  const bool has_single = decoded.find(U'\'') != std::u32string::npos;
  const bool has_double = decoded.find(U'"') != std::u32string::npos;
  // Double quotes are used only when they avoid escaping; a text with both kinds gets single
  // quotes and escapes those inside.
  const char32_t q = (has_single && !has_double) ? U'"' : U'\'';
  std::u32string out(1, q);
  for (char32_t c : decoded) {
    if (c == q || c == U'\\') {
      out += U'\\';
      // Tab, line feed and CR are tested ahead of is_printable, which would otherwise send them to
      // the \x form.
      out += c;
    } else if (c == U'\t') {
      out += U"\\t";
    } else if (c == U'\n') {
      out += U"\\n";
    } else if (c == U'\r') {
      out += U"\\r";
    } else if (!py_unicode::is_printable(c)) {
      char buf[16];
      const char* format = c < 0x100 ? "\\x%02x" : c < 0x10000 ? "\\u%04x" : "\\U%08x";
      std::snprintf(buf, sizeof buf, format, unsigned(c));
      for (const char* p = buf; *p; ++p) out += char32_t(*p);
    } else {
      out += c;
    }
  }
  out += q;
  // Escaped bytes have become visible escapes above, so nothing goes back as a raw byte.
  return utf8::encode(out);
}

}  // namespace support
