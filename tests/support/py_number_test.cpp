// Python's int() and float() of a text. Expected values: CPython 3.13.0's int() and float() of
// the same texts.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "support/cli/py_number.hpp"
#include "support/runtime/errors.hpp"

namespace {

TEST(PyNumber, IntFollowsPythonIntOfAText) {
  const struct {
    const char* text;
    std::int64_t value;
  } valid[] = {{" 42 ", 42},
               {"+7", 7},
               {"-0", 0},
               {"1_000", 1000},
               {"007", 7},
               {"\u30005\u3000", 5},
               {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()}};
  for (const auto& c : valid) EXPECT_EQ(support::parse_int(c.text), c.value) << c.text;
  // Python's int is unbounded; beyond int64 we reject the text instead of wrapping around.
  for (const char* text :
       {"", " ", "1__0", "_1", "1_", "1.0", "1e3", "0x10", "--1", "9223372036854775808"})
    EXPECT_THROW(support::parse_int(text), support::ValueError) << text;
}

TEST(PyNumber, FloatFollowsPythonFloatOfAText) {
  const struct {
    const char* text;
    double value;
  } valid[] = {{"1e3", 1000.0},     {"5.", 5.0},
               {".5", 0.5},         {" -1_0.2_5e+0_1 ", -102.5},
               {"INF", INFINITY},   {"-Infinity", -INFINITY},
               {"1e999", INFINITY}, {"4.9e-324", 5e-324}};
  for (const auto& c : valid) EXPECT_EQ(support::parse_float(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isnan(support::parse_float("nan")));
  const double minus_zero = support::parse_float("-1e-999");
  EXPECT_TRUE(minus_zero == 0.0 && std::signbit(minus_zero));
  for (const char* text :
       {"", ".", "e5", "1e", "1_e5", "1._5", "in", "nan1", "0x1p3", "1,5", "i n f", "1e+", "+-1"})
    EXPECT_THROW(support::parse_float(text), support::ValueError) << text;
}

}  // namespace
