// UTF-8 with Python's surrogate escapes. Expected values: CPython 3.13.0's
// bytes.decode("utf-8", "surrogateescape") and str.encode("utf-8", "surrogateescape").
#include <string>

#include <gtest/gtest.h>

#include "support/text/utf8.hpp"

namespace {

namespace utf8 = support::utf8;

TEST(Utf8, SequenceLengthByLeadByte) {
  const struct {
    unsigned char lead;
    std::size_t length;
  } cases[] = {{0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 2}, {0xDF, 2},
               {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 0}, {0xFF, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(utf8::sequence_length(c.lead), c.length) << unsigned(c.lead);
}

TEST(Utf8, InvalidBytesDecodeToSurrogateEscapesAndEncodeBack) {
  const struct {
    const char* bytes;
    std::u32string text;
  } cases[] = {
      {"a\u00e9\u65e5\U0001f600", U"a\u00e9\u65e5\U0001f600"},
      {"\xff", U"\xdcff"},
      {"\xc0\x80", U"\xdcc0\xdc80"},                      // overlong NUL
      {"\xed\xa0\x80", U"\xdced\xdca0\xdc80"},            // an encoded surrogate
      {"\xf4\x90\x80\x80", U"\xdcf4\xdc90\xdc80\xdc80"},  // beyond U+10FFFF
      {"\xe6\x97", U"\xdce6\xdc97"},                      // cut off
      {"\xe6"
       "a",
       U"\xdce6"
       "a"},                                              // a lead byte without its continuation
      {"\xf8\x90\x80\x80", U"\xdcf8\xdc90\xdc80\xdc80"},  // 11111xxx starts no sequence
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8::decode(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(utf8::encode(c.text), c.bytes) << c.bytes;
  }
}

TEST(Utf8, CodePointsCountAsPythonsLen) {
  EXPECT_EQ(utf8::code_points(""), 0u);
  EXPECT_EQ(utf8::code_points("abc"), 3u);
  EXPECT_EQ(utf8::code_points("添付6実装"), 5u);
  EXPECT_EQ(utf8::code_points("F\U0001f600"), 2u);
}

}  // namespace
