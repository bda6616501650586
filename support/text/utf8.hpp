#pragma once
// UTF-8 as Python reads and writes the texts of a command line: a byte that starts no valid
// sequence survives a round trip as the "surrogateescape" code point U+DC80 + byte.
#include <cstddef>
#include <string>
#include <string_view>

namespace support::utf8 {

// The length of the sequence that `lead` starts, by its bit pattern: 1 for ASCII, 2, 3 or 4
// for 110xxxxx, 1110xxxx and 11110xxx; 0 for a continuation byte (10xxxxxx) and for 11111xxx,
// which start none. The pattern alone: a sequence may still be overlong or out of range.
constexpr std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC0) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  return 0;
}

// The code points of a text as Python's len() counts them: every byte but a continuation byte.
std::size_t code_points(std::string_view text);

// Overlong forms, surrogates, values beyond U+10FFFF and cut-off sequences are not UTF-8: each
// of their bytes decodes to U+DC80 + byte.
std::u32string decode(std::string_view text);

// The inverse of decode: U+DC80..U+DCFF go back as the bytes they stand for.
std::string encode(std::u32string_view text);

}  // namespace support::utf8
