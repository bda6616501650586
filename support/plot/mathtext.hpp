#pragma once
// Texts of a figure: Matplotlib mathtext turned into gnuplot enhanced text, with an estimate of
// the drawn width, which the layout needs before gnuplot has drawn anything.
#include <cstddef>
#include <string>
#include <string_view>

namespace support::plot {

struct FigureText {
  std::string enhanced;  // gnuplot enhanced text (still to be quoted for the script)
  double width_em = 0;   // estimated width in units of the font size (DejaVu Sans advances)
  double height_em = 0;  // height of its line as Matplotlib lays it out, in font sizes
  // Length as gnuplot (in its utf8 encoding) estimates it when it sizes a key box: characters
  // of the drawn text, of two stacked scripts the longer.
  std::size_t glyphs = 0;
};

// Text outside dollar signs is literal: the characters enhanced text would interpret
// (^ _ @ & ~ { } \) are escaped. Between dollar signs (an even number of unescaped '$'; "\$" is
// a literal dollar): letters italic, '-' the minus sign U+2212, blanks dropped, ^x ^{...} _x
// _{...} scripts (a subscript and a superscript on one base are stacked), \mathrm{...} and
// \mathdefault{...} upright. Another command: ValueError naming it.
FigureText figure_text(std::string_view mathtext);

// figure_text(mathtext).enhanced.
std::string enhanced_text(std::string_view mathtext);

// A gnuplot string literal that gnuplot takes as plain text: single-quoted (backslashes
// literal, quotes doubled), each control character (a line break, a tab) drawn as a blank.
std::string gnuplot_quote(std::string_view text);

}  // namespace support::plot
