#include "support/plot/mathtext.hpp"

#include <algorithm>
#include <cctype>

#include "support/runtime/errors.hpp"
#include "support/text/utf8.hpp"

namespace support::plot {
namespace {

// Scripts are drawn at 0.8 of the font size (gnuplot's enhanced-text default).
constexpr double script_scale = 0.8;
constexpr std::string_view minus_sign = "\u2212";

// Advance widths of DejaVu Sans in em for the printable ASCII characters (from the font's
// unhinted horizontal advances, 2048 units per em); other characters: about 0.62 em, wide (CJK)
// ones a full em.
constexpr double ascii_advance_em[95] = {
    0.318, 0.401, 0.460, 0.838, 0.636, 0.950, 0.780, 0.275, 0.390, 0.390, 0.500, 0.838,
    0.318, 0.361, 0.318, 0.337, 0.636, 0.636, 0.636, 0.636, 0.636, 0.636, 0.636, 0.636,
    0.636, 0.636, 0.337, 0.337, 0.838, 0.838, 0.838, 0.531, 1.000, 0.684, 0.686, 0.698,
    0.770, 0.632, 0.575, 0.775, 0.752, 0.295, 0.295, 0.656, 0.557, 0.863, 0.748, 0.787,
    0.603, 0.787, 0.695, 0.635, 0.611, 0.732, 0.684, 0.989, 0.685, 0.611, 0.685, 0.390,
    0.337, 0.390, 0.838, 0.500, 0.500, 0.613, 0.635, 0.550, 0.635, 0.615, 0.352, 0.635,
    0.634, 0.278, 0.278, 0.579, 0.278, 0.974, 0.634, 0.612, 0.635, 0.635, 0.411, 0.521,
    0.392, 0.634, 0.592, 0.818, 0.592, 0.592, 0.525, 0.636, 0.337, 0.636, 0.838,
};

double advance_em(unsigned char lead) {
  if (lead >= 0x20 && lead < 0x7F) return ascii_advance_em[lead - 0x20];
  if (lead < 0x80) return 0;
  return lead >= 0xE3 ? 1.0 : 0.62;
}

// The bytes of the glyph that `lead` starts: a byte that starts no UTF-8 sequence is one glyph.
std::size_t glyph_bytes(unsigned char lead) {
  return std::max<std::size_t>(1, utf8::sequence_length(lead));
}

bool is_enhanced_special(char c) {
  return c == '^' || c == '_' || c == '@' || c == '&' || c == '~' || c == '{' || c == '}' ||
         c == '\\';
}

// Appends plain text (no math), escaping what enhanced text would interpret.
void append_plain(std::string_view s, double scale, FigureText& out) {
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t n = std::min(glyph_bytes(lead), s.size() - i);
    if (n == 1 && is_enhanced_special(s[i])) out.enhanced += '\\';
    out.enhanced.append(s.substr(i, n));
    out.width_em += scale * advance_em(lead);
    ++out.glyphs;
    i += n;
  }
}

// Which scripts a text's math holds: they set the height of its line.
struct Scripts {
  bool math = false, sub = false, sup = false;
  bool sup_minus = false;  // every superscript is a minus sign, which rises less than a '+'
};

// Recursive-descent translation of the inside of $...$.
class MathParser {
 public:
  MathParser(std::string_view src, FigureText& out, Scripts& scripts)
      : src_(src), out_(out), scripts_(scripts) {}

  void parse_sequence(bool upright, double scale, bool until_brace) {
    while (pos_ < src_.size()) {
      const char c = src_[pos_];
      if (c == '}') {
        if (until_brace) return;
        throw ValueError("Unbalanced '}' in mathtext: " + std::string(src_));
      }
      if (c == '^' || c == '_') {
        parse_scripts(upright, scale);
        continue;
      }
      parse_atom(upright, scale);
    }
    if (until_brace) throw ValueError("Missing '}' in mathtext: " + std::string(src_));
  }

 private:
  // One base element: a letter run, a character, a {group} or a command.
  void parse_atom(bool upright, double scale) {
    const char c = src_[pos_];
    if (c == ' ') {
      ++pos_;  // blanks in math are not drawn
    } else if (c == '{') {
      ++pos_;
      parse_sequence(upright, scale, true);
      ++pos_;
    } else if (c == '\\') {
      parse_command(scale);
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      std::size_t end = pos_;
      while (end < src_.size() && std::isalpha(static_cast<unsigned char>(src_[end]))) ++end;
      std::string_view letters = src_.substr(pos_, end - pos_);
      if (upright) {
        append_plain(letters, scale, out_);
      } else {
        out_.enhanced += "{/:Italic ";
        append_plain(letters, scale, out_);
        out_.enhanced += '}';
      }
      pos_ = end;
    } else if (c == '-') {
      out_.enhanced += minus_sign;
      out_.width_em += scale * advance_em('+');  // U+2212 is as wide as '+'
      ++out_.glyphs;
      ++pos_;
    } else {
      const auto lead = static_cast<unsigned char>(c);
      const std::size_t n = std::min(glyph_bytes(lead), src_.size() - pos_);
      append_plain(src_.substr(pos_, n), scale, out_);
      pos_ += n;
    }
  }

  void parse_command(double scale) {
    std::size_t end = pos_ + 1;
    while (end < src_.size() && std::isalpha(static_cast<unsigned char>(src_[end]))) ++end;
    std::string_view name = src_.substr(pos_ + 1, end - pos_ - 1);
    if (name.empty()) {
      // An escaped character: \$, \{, \_, \% ... drawn as itself; "\," and friends are spaces.
      if (end < src_.size()) {
        const char c = src_[end];
        if (c == ',' || c == ';' || c == ':' || c == '!' || c == ' ')
          out_.width_em += scale * 0.2;
        else
          append_plain(src_.substr(end, 1), scale, out_);
        ++end;
      }
      pos_ = end;
      return;
    }
    pos_ = end;
    if (name == "mathrm" || name == "mathdefault") {
      skip_blanks();
      if (pos_ < src_.size() && src_[pos_] == '{') {
        ++pos_;
        parse_sequence(true, scale, true);
        ++pos_;
      } else if (pos_ < src_.size()) {
        parse_atom(true, scale);
      }
      return;
    }
    throw ValueError("Unknown symbol: \\" + std::string(name));
  }

  // ^x, _x, ^{...}, _{...}; a second script of the other kind on the same base is stacked.
  void parse_scripts(bool upright, double scale) {
    bool first = true;
    char seen = 0;
    double first_width = 0;
    std::size_t first_glyphs = 0;
    while (pos_ < src_.size() && (src_[pos_] == '^' || src_[pos_] == '_') && src_[pos_] != seen) {
      const char kind = src_[pos_++];
      skip_blanks();
      if (pos_ >= src_.size()) throw ValueError("Missing script in mathtext: " + std::string(src_));
      if (kind == '_') {
        scripts_.sub = true;
      } else {
        scripts_.sup_minus = (scripts_.sup_minus || !scripts_.sup) && src_[pos_] == '-';
        scripts_.sup = true;
      }
      const bool stack = first && next_script_follows(kind);
      if (stack) out_.enhanced += '@';
      out_.enhanced += kind;
      out_.enhanced += '{';
      const double before = out_.width_em;
      const std::size_t glyphs_before = out_.glyphs;
      parse_atom(upright, scale * script_scale);
      out_.enhanced += '}';
      const double width = out_.width_em - before;
      const std::size_t glyphs = out_.glyphs - glyphs_before;
      if (stack) {
        // The stacked script takes no room; the wider of the two sets the advance (and the
        // longer of the two gnuplot's count).
        first_width = width;
        first_glyphs = glyphs;
        out_.width_em = before;
        out_.glyphs = glyphs_before;
      } else if (!first) {
        out_.width_em = before + std::max(width, first_width);
        out_.glyphs = glyphs_before + std::max(glyphs, first_glyphs);
      }
      seen = first ? kind : seen;
      first = false;
      skip_blanks();
    }
  }

  // Whether the script starting at pos_ (after its ^ or _) is followed by one of the other kind.
  bool next_script_follows(char kind) const {
    std::size_t p = pos_;
    if (p < src_.size() && src_[p] == '{') {
      int depth = 0;
      for (; p < src_.size(); ++p) {
        if (src_[p] == '{') ++depth;
        if (src_[p] == '}' && --depth == 0) break;
      }
      ++p;
    } else if (p < src_.size() && src_[p] == '\\') {
      ++p;
      while (p < src_.size() && std::isalpha(static_cast<unsigned char>(src_[p]))) ++p;
    } else {
      ++p;
    }
    while (p < src_.size() && src_[p] == ' ') ++p;
    return p < src_.size() && (src_[p] == '^' || src_[p] == '_') && src_[p] != kind;
  }

  void skip_blanks() {
    while (pos_ < src_.size() && src_[pos_] == ' ') ++pos_;
  }

  std::string_view src_;
  FigureText& out_;
  Scripts& scripts_;
  std::size_t pos_ = 0;
};

// The height of the text's line as Matplotlib 3.6 lays out 10-point DejaVu Sans at 100 dpi
// (measured: a plain line is as high as "lp", 14 px; math lines grow with their scripts).
double line_height_em(const Scripts& s) {
  if (!s.math) return 1.008;
  if (s.sub && s.sup) return s.sup_minus ? 1.368 : 1.534;  // $N_A^-$ ..., $N_D^+$ ...
  if (s.sup) return 1.246;                                 // $N^+$
  if (s.sub) return 1.181;                                 // $E_f$, $N_D$
  return 1.296;                                            // Electron density $n$
}

// Whether the text has an even, non-zero number of unescaped '$' (Matplotlib's test for math).
bool has_math(std::string_view s) {
  std::size_t dollars = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      ++i;
      continue;
    }
    if (s[i] == '$') ++dollars;
  }
  return dollars > 0 && dollars % 2 == 0;
}

}  // namespace

FigureText figure_text(std::string_view mathtext) {
  FigureText out;
  Scripts scripts;
  const bool math = has_math(mathtext);
  std::string piece;  // the current run of plain text or of math
  bool in_math = false;
  for (std::size_t i = 0; i < mathtext.size(); ++i) {
    const char c = mathtext[i];
    if (c == '\\' && i + 1 < mathtext.size() && (mathtext[i + 1] == '$' || in_math)) {
      if (in_math) piece += c;  // the math parser reads its own escapes
      piece += mathtext[++i];
      continue;
    }
    if (c == '$' && math) {
      scripts.math = true;
      if (in_math)
        MathParser(piece, out, scripts).parse_sequence(false, 1.0, false);
      else
        append_plain(piece, 1.0, out);
      piece.clear();
      in_math = !in_math;
      continue;
    }
    piece += c;
  }
  append_plain(piece, 1.0, out);
  out.height_em = line_height_em(scripts);
  return out;
}

std::string enhanced_text(std::string_view mathtext) { return figure_text(mathtext).enhanced; }

std::string gnuplot_quote(std::string_view text) {
  // gnuplot expands back quotes and escapes only outside single quotes, and a line break would
  // end the command and run the rest of the text as commands of its own.
  std::string out = "'";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      out += ' ';
    } else {
      out += c;
      if (c == '\'') out += '\'';
    }
  }
  return out + "'";
}

}  // namespace support::plot
