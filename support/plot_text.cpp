#include "support/plot_text.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "support/errors.hpp"
#include "support/utf8.hpp"

namespace support::plot {
namespace {

// Scripts are drawn at 0.8 of the font size (gnuplot's enhanced-text default).
constexpr double script_scale = 0.8;
constexpr std::string_view minus_sign = "\u2212";

// Advance widths of DejaVu Sans in em, by character class (digits 0.636, capitals about 0.7,
// lower case about 0.6, blank 0.318, the operators + = < > 0.838); wide (CJK) characters take
// a full em.
double advance_em(unsigned char lead) {
  if (lead == ' ') return 0.318;
  if (lead == '+' || lead == '=' || lead == '<' || lead == '>') return 0.838;
  if (std::isdigit(lead)) return 0.636;
  if (std::isupper(lead)) return 0.70;
  if (std::islower(lead)) return 0.58;
  if (lead < 0x80) return 0.45;
  return lead >= 0xE3 ? 1.0 : 0.62;
}

// The bytes of the glyph that `lead` starts: a byte that starts no UTF-8 sequence is one glyph.
std::size_t glyph_bytes(unsigned char lead) { return std::max<std::size_t>(1, utf8::sequence_length(lead)); }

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

// Recursive-descent translation of the inside of $...$.
class MathParser {
 public:
  MathParser(std::string_view src, FigureText& out) : src_(src), out_(out) {}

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
    while (pos_ < src_.size() && (src_[pos_] == '^' || src_[pos_] == '_') &&
           src_[pos_] != seen) {
      const char kind = src_[pos_++];
      skip_blanks();
      if (pos_ >= src_.size()) throw ValueError("Missing script in mathtext: " + std::string(src_));
      const bool stack = first && next_script_follows(kind);
      if (stack) {
        out_.enhanced += '@';
        ++out_.glyphs;  // gnuplot's length estimate counts the stacking mark
      }
      out_.enhanced += kind;
      out_.enhanced += '{';
      const double before = out_.width_em;
      parse_atom(upright, scale * script_scale);
      out_.enhanced += '}';
      const double width = out_.width_em - before;
      if (stack) {
        // The stacked script takes no room; the wider of the two sets the advance.
        first_width = width;
        out_.width_em = before;
      } else if (!first) {
        out_.width_em = before + std::max(width, first_width);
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
  std::size_t pos_ = 0;
};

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
      if (in_math)
        MathParser(piece, out).parse_sequence(false, 1.0, false);
      else
        append_plain(piece, 1.0, out);
      piece.clear();
      in_math = !in_math;
      continue;
    }
    piece += c;
  }
  append_plain(piece, 1.0, out);
  return out;
}

std::string enhanced_text(std::string_view mathtext) { return figure_text(mathtext).enhanced; }

std::string gnuplot_quote(std::string_view text) {
  const bool control = std::any_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  std::string out;
  if (!control) {
    out = "'";
    for (char c : text) {
      out += c;
      if (c == '\'') out += '\'';
    }
    return out + "'";
  }
  // A line break inside a single-quoted string would end the command and run the rest of the
  // text as gnuplot commands: such a text is written with escapes between double quotes.
  out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace support::plot
