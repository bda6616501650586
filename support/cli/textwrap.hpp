#pragma once
// Python's textwrap.wrap with its defaults (long words broken, words broken after hyphens,
// white space dropped at the line breaks), as argparse's help formatter calls it.
#include <cstddef>
#include <string>
#include <vector>

namespace support::textwrap {

// textwrap's white space: the blank and \t \n \v \f \r, which is also argparse's \s (an ASCII
// pattern).
bool is_whitespace(char32_t c);

// The lines of `text`, each at most `width` code points, for a text whose white space argparse
// has already collapsed to single blanks and stripped.
std::vector<std::u32string> wrap(const std::u32string& text, std::size_t width);

}  // namespace support::textwrap
