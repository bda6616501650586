// textwrap.wrap as argparse's help formatter calls it. Expected lines: CPython 3.13.0's
// textwrap.wrap(text, width) of the same texts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/cli/textwrap.hpp"
#include "support/text/utf8.hpp"

namespace {

// The text is decoded first, so the width counts code points and not bytes: the line "日本語の説明文で"
// fills a width of 8 with 24 bytes.
std::vector<std::string> wrap(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  for (const auto& line : support::textwrap::wrap(support::utf8::decode(text), width))
    lines.push_back(support::utf8::encode(line));
  return lines;
}

using Lines = std::vector<std::string>;

// A piece is cut only when it is longer than a whole line. "degenerate" just fits a width of 10
// and moves down uncut, leaving "non-" alone. At width 8, "determined-" has 11 characters, so its
// first four fill the line after "pre-" and "rmined-" starts the next.
TEST(Textwrap, BreaksAtBlanksHyphensAndEmDashesAndCutsLongWords) {
  const struct {
    const char* text;
    std::size_t width;
    Lines lines;
  } cases[] = {
      {"the quick brown fox jumps over the lazy dog",
       10,
       {"the quick", "brown fox", "jumps over", "the lazy", "dog"}},
      {"a well-known long-term solution", 12, {"a well-known", "long-term", "solution"}},
      {"non-degenerate T-dependent", 10, {"non-", "degenerate", "T-", "dependent"}},
      {"long-hyphenated-compound-word-here",
       12,
       {"long-", "hyphenated-", "compound-", "word-here"}},
      {"one--two three", 5, {"one--", "two", "three"}},
      {"x -- y", 3, {"x", "--", "y"}},
      {"Ef [eV] (default: 0.5) -- the Fermi level",
       14,
       {"Ef [eV]", "(default: 0.5)", "-- the Fermi", "level"}},
      {"supercalifragilistic", 6, {"superc", "alifra", "gilist", "ic"}},
      {"pre-determined-ness", 8, {"pre-dete", "rmined-", "ness"}},
      {"---x", 2, {"--", "-x"}},
      {"日本語の説明文です、長い行は切られます。",
       8,
       {"日本語の説明文で", "す、長い行は切ら", "れます。"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wrap(c.text, c.width), c.lines) << c.text << " at " << c.width;
}

TEST(Textwrap, WhitespaceIsAsciiOnly) {
  for (char32_t c : {U' ', U'\t', U'\n', U'\v', U'\f', U'\r'})
    EXPECT_TRUE(support::textwrap::is_whitespace(c));
  // The first four of these are white space to py_unicode::is_space, so the two predicates cannot
  // stand in for each other.
  for (char32_t c : {U'\x1c', U'\u00a0', U'\u3000', U'\u0085', U'x'})
    EXPECT_FALSE(support::textwrap::is_whitespace(c));
}

}  // namespace
