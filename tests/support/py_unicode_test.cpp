// Python's character classes over all of Unicode, and the int() and float() that read them.
// Expected values: CPython 3.13.0's unicodedata.decimal(), str.isspace(), str.isprintable(),
// int() and float() of the same code points and texts. The cases sit at the ends of the
// tables' runs, where a search that is off by one fails.
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "support/cli/py_number.hpp"
#include "support/runtime/errors.hpp"
#include "support/text/py_unicode.hpp"

namespace {

namespace py_unicode = support::py_unicode;

// The rows stand on either side of a run's end: 0x39 gives 9 and 0x3A gives -1, the answer for a
// code point that is no decimal digit. '²' and 'Ⅻ' give -1 too, although they stand for numbers.
// The run from 0x1D7CE to 0x1D7FF holds five sets of ten digits, so its last one, at offset 49,
// has the value 49 mod 10 = 9.
TEST(PyUnicode, DecimalDigitsOfEveryScriptHaveTheirValues) {
  const struct {
    char32_t c;
    int value;
  } cases[] = {
      {0x2F, -1},   {0x30, 0},    {0x39, 9},     {0x3A, -1},   {0x660, 0},   // Arabic-Indic
      {0x669, 9},   {0x66A, -1},  {0xB2, -1},    {0x216B, -1}, {0xFF19, 9},  // '²', 'Ⅻ', '９'
      {0x1D7CE, 0}, {0x1D7FF, 9}, {0x1D800, -1}, {0x1FBF9, 9}, {0x1FBFA, -1}, {0x10FFFF, -1}};
  // The cast is needed for the message: C++20 deletes stream output of a char32_t to a narrow
  // stream.
  for (const auto& c : cases)
    EXPECT_EQ(py_unicode::decimal_value(c.c), c.value) << std::hex << unsigned(c.c);
}

// The separators 0x1C to 0x1F count as white space here, unlike in C's isspace, while the
// zero-width 0x200B and 0xFEFF do not.
TEST(PyUnicode, WhiteSpaceIsThatOfStrIsspace) {
  const struct {
    char32_t c;
    bool space;
  } cases[] = {{0x08, false},  {0x09, true},   {0x0D, true},    {0x0E, false},  {0x1B, false},
               {0x1C, true},   {0x1F, true},   {0x20, true},    {0x21, false},  {0x85, true},
               {0xA0, true},   {0x1680, true}, {0x180E, false}, {0x200A, true}, {0x200B, false},
               {0x2028, true}, {0x202F, true}, {0x205F, true},  {0x3000, true}, {0xFEFF, false}};
  for (const auto& c : cases)
    EXPECT_EQ(py_unicode::is_space(c.c), c.space) << std::hex << unsigned(c.c);
}

// The plain blank 0x20 is printable but the no-break space 0xA0 is not. Surrogates, private-use
// and unassigned code points are refused as well.
TEST(PyUnicode, PrintableIsThatOfStrIsprintable) {
  const struct {
    char32_t c;
    bool printable;
  } cases[] = {{0x1F, false},    {0x20, true},     {0x7E, true},    {0x7F, false},
               {0xA0, false},    {0xA1, true},     {0xAC, true},    {0xAD, false},
               {0xAE, true},     {0x377, true},    {0x378, false},  {0xDC80, false},
               {0xE000, false},  {0xF8FF, false},  {0xF900, true},  {0xFFFD, true},
               {0xFFFF, false},  {0x1F600, true},  {0x20000, true}, {0x323AF, true},
               {0x323B0, false}, {0xE0001, false}, {0xE0100, true}, {0xE01EF, true},
               {0xE01F0, false}, {0x10FFFF, false}};
  for (const auto& c : cases)
    EXPECT_EQ(py_unicode::is_printable(c.c), c.printable) << std::hex << unsigned(c.c);
}

// One number may mix scripts, as "1٣" does, and may hold an underscore between digits.
TEST(PyUnicode, IntAndFloatReadDigitsOfEveryScriptAndPythonsWhiteSpace) {
  const struct {
    const char* text;
    std::int64_t value;
  } ints[] = {
      {"１２", 12},
      {"-߁_߀", -10},
      {"1٣", 13},
      {"\u3000５\u0085", 5},
      {"\v7\f", 7},
      {"𝟿", 9},
      {"-９２２３３７２０３６８５４７７５８０８", std::numeric_limits<std::int64_t>::min()}};
  for (const auto& c : ints) EXPECT_EQ(support::parse_int(c.text), c.value) << c.text;
  // "９２２３３７２０３６８５４７７５８０８" is 2**63: beyond int64, refused though Python reads
  // it.
  for (const char* text :
       {"\x1c"
        "5",
        "5\x1f", "1\u30002", "²", "Ⅻ", "٣.", "９２２３３７２０３６８５４７７５８０８"})
    EXPECT_THROW(support::parse_int(text), support::ValueError) << text;

  // Each value is exact in binary, so EXPECT_EQ is enough: "1_٠e-١" is 10e-1 = 1.0, and "-.৫"
  // needs no digit before its point.
  const struct {
    const char* text;
    double value;
  } floats[] = {{"١.٥e٢", 150.0}, {"\u00a0-.৫\u2028", -0.5}, {"\u205f1_٠e-١\u1680", 1.0}};
  for (const auto& c : floats) EXPECT_EQ(support::parse_float(c.text), c.value) << c.text;
  // The literals are split because a hex escape takes every hex digit that follows: "\x1e1" would
  // be one escape. The separators 0x1C to 0x1F pass is_space, yet both parsers refuse them at
  // either end of a number. Fullwidth letters do not spell "inf".
  for (const char* text : {"\x1e"
                           "1",
                           "1\x1d", "ｉｎｆ", "1.5\U00020000", "1\u00a0e3"})
    EXPECT_THROW(support::parse_float(text), support::ValueError) << text;
}

}  // namespace
