#include "support/text/py_unicode.hpp"

#include <algorithm>
#include <span>

#include "support/text/unicode_tables.hpp"

namespace support::py_unicode {
namespace {

using unicode_tables::Range;

bool in_ranges(std::span<const Range> ranges, char32_t c) {
  // The first range that ends at or after c is the only one that may hold it.
  const auto it = std::lower_bound(ranges.begin(), ranges.end(), c,
                                   [](const Range& r, char32_t value) { return r.last < value; });
  return it != ranges.end() && it->first <= c;
}

// C's isspace() in the "C" locale, which CPython's number parsers strip.
bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int decimal_value(char32_t c) {
  const std::span<const char32_t> zeros(unicode_tables::decimal_zeros);
  // The last run that starts at or before c.
  const auto it = std::upper_bound(zeros.begin(), zeros.end(), c);
  if (it == zeros.begin()) return -1;
  const char32_t offset = c - *(it - 1);
  return offset < 10 ? int(offset) : -1;
}

bool is_space(char32_t c) { return in_ranges(unicode_tables::spaces, c); }

bool is_printable(char32_t c) { return !in_ranges(unicode_tables::non_printable, c); }

std::string number_text(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x7F) {
      out += char(c);
    } else if (is_space(c)) {
      out += ' ';
    } else if (const int digit = decimal_value(c); digit >= 0) {
      out += char('0' + digit);
    } else {
      out += '?';
      break;
    }
  }
  std::string_view s = out;
  while (!s.empty() && is_c_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_c_space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace support::py_unicode
