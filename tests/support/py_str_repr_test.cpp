// Python's repr of a text. Expected values: CPython 3.13.0's repr() of the same texts (the
// byte 0xff read from a command line as its surrogate escape).
#include <gtest/gtest.h>

#include "support/text/repr.hpp"

namespace {

TEST(PyStrRepr, QuotesAndEscapesAsPython) {
  const struct {
    const char* text;
    const char* repr;
  } cases[] = {
      {"abc", "'abc'"},         {"it's", "\"it's\""},    {"a'b\"c", "'a\\'b\"c'"},
      {"x\ty\n", "'x\\ty\\n'"}, {"\x01", "'\\x01'"},     {"日本", "'日本'"},
      {"\xff", "'\\udcff'"},    {"\u3000", "'\\u3000'"}, {"back\\slash", "'back\\\\slash'"}};
  for (const auto& c : cases) EXPECT_EQ(support::py_str_repr(c.text), c.repr) << c.text;
}

}  // namespace
