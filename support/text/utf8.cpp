/*
 * Converts between UTF-8 bytes and code points without losing any input byte. Decoding takes each
 * lead byte's length from sequence_length, checks the whole sequence, and turns a byte it cannot
 * use into an escape code point that encoding later writes back as that single byte.
 */
#include "support/text/utf8.hpp"

#include <algorithm>

namespace support::utf8 {

std::size_t code_points(std::string_view text) {
  return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
    // Masking with 0xC0 keeps the top two bits, and 10 marks a continuation byte. The cast comes
    // first because char may be signed.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::u32string decode(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t length = sequence_length(b);
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    // The bounds check precedes the loop, so a sequence cut off by the end of the text is never
    // read past it.
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length: below it the form is overlong.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 gives c = 0, below smallest[2] = 0x80, so it is refused.
    valid = valid && c >= smallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (valid) {
      out += c;
      i += length;
    } else {
      // An ASCII byte is always valid, so b is at least 0x80 here and the result stays within
      // U+DC80..U+DCFF. Only one byte is consumed: the next may start a valid sequence.
      out += char32_t(0xDC00 + b);
      ++i;
    }
  }
  return out;
}

std::string encode(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    // Tested first, since the three-byte branch below would otherwise take these values.
    if (c >= 0xDC80 && c <= 0xDCFF) {  // an escaped byte goes back as it came
      out += char(c - 0xDC00);
    } else if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace support::utf8
