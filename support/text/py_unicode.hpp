#pragma once
// Python's rules for the characters of a text, over all of Unicode as CPython 3.13 holds it
// (Unicode 15.1): what int() and float() read as digits and strip as white space, what
// str.strip() removes, what re's \d matches and what repr() shows as it is.
#include <string>
#include <string_view>

namespace support::py_unicode {

// The value of a decimal digit of any script ('7', '７', '٣', '৫'; category Nd, which is
// str.isdecimal() and re's \d), or -1. Superscripts and other numerals ('²', 'Ⅻ') are not
// decimal digits.
int decimal_value(char32_t c);

// str.isspace(): ASCII's white space and U+001C..U+001F, U+0085, and the Unicode separators
// such as U+00A0 and U+3000.
bool is_space(char32_t c);

// str.isprintable(): false for the categories Cc, Cf, Cs, Co, Cn, Zl, Zp, and Zs other than
// the space (controls, format characters, surrogates, private use, unassigned code points,
// separators), which repr() shows as escapes.
bool is_printable(char32_t c);

// The ASCII text that int() and float() parse, prepared from a decoded text as CPython
// prepares it: a decimal digit of any script becomes its ASCII digit and white space beyond
// ASCII a blank, while any other character beyond ASCII ends the text with '?', which no number
// holds; then C's white space is stripped from both ends. So U+3000 and U+0085 around a number
// are stripped, but U+001C..U+001F are not, though str.isspace() counts them.
std::string number_text(std::u32string_view text);

}  // namespace support::py_unicode
