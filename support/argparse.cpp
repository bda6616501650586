/*
 * Turns command-line words into typed values and builds usage, help and error texts in the layout
 * of Python's argparse. Options gather in the parser's arguments_; parse_args then gives them to a
 * fresh Parse, which classifies the words, walks the options from left to right, converts and
 * checks their values and puts them over the defaults. A user's mistake travels as ArgumentError
 * and leaves parse_args as a ParserExit with status 2, while a help request leaves as a ParserExit
 * with status 0. Misuse by the calling program, such as a conflicting option name, is a
 * std::logic_error instead. The help side decodes UTF-8 to code points so that its column widths
 * match Python's.
 */
#include "support/argparse.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "support/errors.hpp"
#include "support/platform.hpp"
#include "support/py_unicode.hpp"
#include "support/repr.hpp"

namespace support {
namespace {

// ---------------------------------------------------------------------------------------------
// UTF-8 and Python's character classes. Widths count code points, as Python's len() does.

std::size_t code_points(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes of "é" count
  // as one.
  return std::size_t(std::count_if(text.begin(), text.end(),
                                   [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Decodes UTF-8; a byte that does not start a valid sequence becomes U+DC80 + byte, the
// "surrogateescape" form Python gives undecodable bytes of the command line.
std::u32string decode(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the sequence length; 0 marks a byte that cannot start
    // one, such as a lone continuation byte.
    int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    // A sequence cut off by the end of the text is refused here, before the loop reads its later
    // bytes.
    bool valid = length > 0 && i + std::size_t(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
      valid = (next & 0xC0) == 0x80;
      // Six payload bits come from each following byte: "é" is C3 A9, so 0x03 shifted by six and
      // joined with 0x29 gives U+00E9.
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8 either.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The smallest value of each length catches overlong forms: C0 80 would decode to 0, but two
    // bytes must give at least 0x80.
    valid = valid && c >= smallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (valid) {
      out += c;
      i += std::size_t(length);
    } else {
      // Just one byte is consumed, so decoding picks up again at the very next one. ASCII bytes
      // are valid on their own, so the escapes lie in U+DC80 to U+DCFF, the range encode looks
      // for; byte 0xFF becomes U+DCFF.
      out += char32_t(0xDC00 + b);
      ++i;
    }
  }
  return out;
}

// The inverse of decode: valid text and escaped bytes both come back unchanged, so decoding and
// then encoding restores the input byte for byte.
std::string encode(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c >= 0xDC80 && c <= 0xDCFF) {  // an escaped byte goes back as it came
      out += char(c - 0xDC00);
    } else if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// str.strip(): the white space of str.isspace() removed from both ends.
std::u32string_view python_strip(std::u32string_view text) {
  while (!text.empty() && py_unicode::is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && py_unicode::is_space(text.back())) text.remove_suffix(1);
  return text;
}

// The whitespace of argparse's ASCII \s and of textwrap.
bool is_ascii_space(char32_t c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// Python's \d: a decimal digit of any script.
bool is_digit(char32_t c) { return py_unicode::decimal_value(c) >= 0; }

// Python's \w: letters, digits and the underscore. Outside ASCII every character counts except
// the punctuation and symbol blocks of Latin-1, general punctuation, CJK punctuation and the
// full-width forms, which is what the help texts of this suite contain.
bool is_word(char32_t c) {
  // Setting bit 0x20 folds ASCII upper case onto lower case; the neighbours '@' and '[' still fall
  // outside 'a' to 'z' afterwards.
  if (c < 0x80) return is_ascii_digit(c) || c == '_' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  if (c >= 0x80 && c <= 0xBF)
    return c == 0xAA || c == 0xB2 || c == 0xB3 || c == 0xB5 || c == 0xB9 || c == 0xBA || c >= 0xBC;
  if (c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x206F) return false;
  if (c >= 0x3000 && c <= 0x303F) return c == 0x3005 || c == 0x3006 || c == 0x3007;
  if (c == 0x30FB) return false;
  if (c >= 0xFF00 && c <= 0xFF65)
    return is_digit(c) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
  return true;
}

// ---------------------------------------------------------------------------------------------
// textwrap.wrap with its defaults (break long words, break on hyphens, drop whitespace), on a
// text whose whitespace argparse has already collapsed to single blanks.

bool is_letter(char32_t c) { return is_word(c) && !is_digit(c); }
// These are the characters that may stand directly before an em-dash; after it em_dash_at asks for
// a true word character.
bool is_word_punct(char32_t c) { return is_word(c) || std::u32string_view(U"!\"'&.,?").find(c) != std::u32string_view::npos; }

// The chunks of textwrap's word-separator pattern: runs of blanks, em-dashes ("--" between
// words), and words, split after a hyphen that joins two letters to two letters.
std::vector<std::u32string> split_chunks(const std::u32string& t) {
  // Nothing is dropped at this stage: the chunks joined together give t again. wrap decides later
  // which blanks disappear.
  const std::size_t n = t.size();
  // Reading past the end yields 0, which is neither a letter nor a hyphen, so the look-ahead of up
  // to three characters below needs no bounds tests.
  auto at = [&](std::size_t i) -> char32_t { return i < n ? t[i] : 0; };
  auto hyphen_run = [&](std::size_t i) {
    std::size_t j = i;
    while (j < n && t[j] == '-') ++j;
    return j - i;
  };
  // An em-dash starts at i: two or more hyphens after a word character, followed by one.
  auto em_dash_at = [&](std::size_t i) {
    const std::size_t run = hyphen_run(i);
    return i > 0 && is_word_punct(t[i - 1]) && run >= 2 && i + run < n && is_word(t[i + run]);
  };
  std::vector<std::u32string> chunks;
  std::size_t i = 0;
  while (i < n) {
    std::size_t end;
    if (is_ascii_space(t[i])) {
      end = i;
      while (end < n && is_ascii_space(t[end])) ++end;
    } else if (t[i] == '-' && em_dash_at(i)) {
      // The em-dash is a chunk of its own, so "foo--bar" becomes "foo", "--" and "bar" and a line
      // may break on either side of it.
      end = i + hyphen_run(i);
    } else {
      // The shortest word piece that ends at a breakable hyphen, at the word's end, or
      // before an em-dash.
      for (std::size_t e = i + 1;; ++e) {
        // Two letters are wanted on both sides of the hyphen, with a form such as "a-b" also
        // accepted as a side. "well-known" splits into "well-" and "known", while "x-ray" and
        // "UTF-8" stay whole.
        const bool breakable_hyphen =
            at(e) == '-' &&
            ((e >= 2 && is_letter(t[e - 2]) && is_letter(t[e - 1])) ||
             (e >= 3 && is_letter(t[e - 3]) && t[e - 2] == '-' && is_letter(t[e - 1]))) &&
            is_letter(at(e + 1)) && (is_letter(at(e + 2)) || (at(e + 2) == '-' && is_letter(at(e + 3))));
        if (breakable_hyphen) {
          // The hyphen stays with the left piece, so a line broken here ends in it.
          end = e + 1;
          break;
        }
        if (e >= n || is_ascii_space(t[e]) || (t[e] == '-' && em_dash_at(e))) {
          end = e;
          break;
        }
      }
    }
    chunks.push_back(t.substr(i, end - i));
    // Progress is certain because a chunk holds at least one character: the word search starts at
    // i + 1, and the other two branches begin on a blank or a hyphen.
    i = end;
  }
  return chunks;
}

bool is_blank_chunk(const std::u32string& chunk) {
  return std::all_of(chunk.begin(), chunk.end(), py_unicode::is_space);
}

// Fills lines greedily, with width counted in code points. At width 7, "aa bb ccc" takes "aa", "
// ", "bb" and " " (6 characters); "ccc" would make 9, so the line closes as "aa bb". An empty text
// gives no lines at all, so a caller must not take the first line unchecked.
std::vector<std::u32string> wrap(const std::u32string& text, std::size_t width) {
  std::vector<std::u32string> chunks = split_chunks(text);
  std::reverse(chunks.begin(), chunks.end());  // a stack: the next chunk is at the back
  std::vector<std::u32string> lines;
  while (!chunks.empty()) {
    std::vector<std::u32string> line;
    std::size_t length = 0;
    // A blank that would open a second or later line is dropped; a leading blank of the first line
    // is kept, as textwrap does.
    if (!lines.empty() && is_blank_chunk(chunks.back())) chunks.pop_back();
    while (!chunks.empty() && length + chunks.back().size() <= width) {
      length += chunks.back().size();
      line.push_back(std::move(chunks.back()));
      chunks.pop_back();
    }
    // A chunk longer than a whole line is cut: after its last hyphen that fits, if any
    // character before that hyphen is not a hyphen, else at the width.
    if (!chunks.empty() && chunks.back().size() > width) {
      std::u32string& chunk = chunks.back();
      // A width below 1 still yields one character per line, otherwise the loop would never end.
      // On a line that is exactly full this is 0: the piece cut off is empty, the blank test below
      // removes it, and the chunk waits for the next line.
      const std::size_t space_left = width < 1 ? 1 : width - length;
      std::size_t end = space_left;
      // The search starts at the last character that fits. At width 5, "ab-12345" has its hyphen
      // at index 2, so the cut falls after "ab-" and "12345" goes on the next line.
      const std::size_t hyphen = space_left > 0 ? chunk.rfind(U'-', space_left - 1) : std::u32string::npos;
      if (hyphen != std::u32string::npos && hyphen > 0 &&
          chunk.find_first_not_of(U'-') < hyphen)
        end = hyphen + 1;
      line.push_back(chunk.substr(0, end));
      chunk.erase(0, end);
    }
    // An empty piece also counts as blank here, and at most one chunk is removed from the end.
    if (!line.empty() && is_blank_chunk(line.back())) line.pop_back();
    if (!line.empty()) {
      std::u32string joined;
      for (const auto& piece : line) joined += piece;
      lines.push_back(std::move(joined));
    }
  }
  return lines;
}

// argparse's preparation of a help text: every run of ASCII whitespace becomes one blank,
// then the text is stripped.
std::u32string collapse_whitespace(std::string_view text) {
  // Whitespace outside ASCII is not collapsed inside the text; it can disappear only at the two
  // ends, through python_strip.
  const std::u32string decoded = decode(text);
  std::u32string out;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    if (is_ascii_space(decoded[i])) {
      while (i + 1 < decoded.size() && is_ascii_space(decoded[i + 1])) ++i;
      out += U' ';
    } else {
      out += decoded[i];
    }
  }
  return std::u32string(python_strip(out));
}

// The wrapping works on code points, so a multi-byte character counts as one column and is not cut
// in half.
std::vector<std::string> split_lines(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  for (const auto& line : wrap(collapse_whitespace(text), width)) lines.push_back(encode(line));
  return lines;
}

// ---------------------------------------------------------------------------------------------
// Width of the help: shutil.get_terminal_size().columns, then argparse's "minus 2".

int terminal_columns() {
  // The order is the COLUMNS variable, then the console's own width, then 80.
  constexpr int fallback_columns = 80;
  if (const char* env = std::getenv("COLUMNS")) {
    try {
      const std::int64_t columns = parse_int(env);
      // Zero and negative values fall through to the console. The cap at half the int range leaves
      // room for the int arithmetic done on the width later.
      if (columns > 0) return int(std::min<std::int64_t>(columns, std::numeric_limits<int>::max() / 2));
    } catch (const ValueError&) {
      // not a number: ignored, as shutil does
    }
  }
  if (const int columns = console_columns(); columns > 0) return columns;
  return fallback_columns;
}

std::string spaces(std::size_t n) { return std::string(n, ' '); }

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// argparse's negative-number pattern of 3.13.0, ^-\d+$|^-\d*\.\d+$, where \d is a decimal
// digit of any script and $ matches at the end or before a final line feed.
bool looks_like_negative_number(std::string_view text) {
  std::u32string s = decode(text);
  // Just one final line feed is forgiven, which is what $ allows.
  if (!s.empty() && s.back() == U'\n') s.pop_back();
  // A lone "-" is not a number; from here on rest has at least one character.
  if (s.size() < 2 || s[0] != U'-') return false;
  const std::u32string_view rest = std::u32string_view(s).substr(1);
  const auto point = rest.find(U'.');
  auto digits = [](std::u32string_view d) { return std::all_of(d.begin(), d.end(), is_digit); };
  if (point == std::u32string_view::npos) return digits(rest);
  // The part before the point may be empty but the part after it may not: "-.5" matches and "-5."
  // does not. "-1.2.3" fails because a second point is not a digit, and "-1e5" because of its
  // letter.
  return digits(rest.substr(0, point)) && point + 1 < rest.size() && digits(rest.substr(point + 1));
}

// The digits of Python's int()/float() grammar: digits with single underscores between them.
// Returns the length of the digit part at the start of `text` (0 when there is none) and
// appends the digits without underscores to `out`.
std::size_t scan_digits(std::string_view text, std::string& out) {
  // An underscore is passed over only with a digit on both sides. "1_000" appends "1000" and
  // returns 5; "1__0" stops after the first digit and returns 1, so callers must compare the
  // length with the text to notice what is left over.
  std::size_t i = 0;
  while (i < text.size()) {
    if (is_ascii_digit(static_cast<unsigned char>(text[i]))) {
      out += text[i++];
    } else if (text[i] == '_' && i > 0 && i + 1 < text.size() &&
               is_ascii_digit(static_cast<unsigned char>(text[i + 1]))) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The bit trick also makes pairs such as '[' and '{' equal, so the isalpha test limits
           // matches to letters. A text with a digit or sign in it therefore does not match.
           return (x | 0x20) == (y | 0x20) && std::isalpha(static_cast<unsigned char>(x));
         });
}

// pathlib's normal form of a POSIX path: repeated slashes and "." parts dropped, no trailing
// slash, exactly two leading slashes kept, "" is ".".
std::string normalize_path(std::string_view text) {
  std::string root;
  // "//a" keeps both slashes, while "/a" and "///a" get one.
  if (starts_with(text, "/")) root = (starts_with(text, "//") && !starts_with(text, "///")) ? "//" : "/";
  std::vector<std::string> parts;
  std::size_t i = 0;
  // The bound includes the end of the text: after a trailing slash one more empty part is read and
  // dropped. "a//./b/" comes out as "a/b"; a ".." part is kept as it stands.
  while (i <= text.size()) {
    std::size_t slash = text.find('/', i);
    if (slash == std::string_view::npos) slash = text.size();
    const std::string_view part = text.substr(i, slash - i);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    i = slash + 1;
  }
  std::string out = root + join(parts, "/");
  return out.empty() ? "." : out;
}

[[noreturn]] void wrong_kind(std::string_view wanted) {
  // Asking for the wrong kind is a mistake in the calling program, so parse_args does not turn it
  // into a usage error.
  throw std::logic_error("the parsed value is not " + std::string(wanted));
}

// An error of one argument: "argument -n/--count: MESSAGE" (or the message alone).
struct ArgumentError {
  std::string message;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text rules

std::int64_t parse_int(std::string_view text) {
  // Reading happens on the text that number_text returns, while the error messages quote the text
  // as it was given.
  const std::string s = py_unicode::number_text(decode(text));
  auto invalid = [&] {
    return ValueError("invalid literal for int() with base 10: " + py_str_repr(text));
  };
  std::size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) ++i;
  std::string digits;
  const std::size_t used = scan_digits(std::string_view(s).substr(i), digits);
  // Both an absent digit and anything left after the digits are refused.
  if (used == 0 || i + used != s.size()) throw invalid();
  // The sign is kept apart and the digits are read unsigned, so that the lowest value, -2^63, can
  // be held: its magnitude is one more than the largest positive value.
  std::uint64_t magnitude = 0;
  const std::from_chars_result read = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                       : std::uint64_t(std::numeric_limits<std::int64_t>::max());
  // Python's int() is unbounded, but a count beyond 64 bits would fail or run for ever later:
  // such a text is refused here, a deliberate difference ("invalid int value" in the parser).
  if (read.ec != std::errc() || magnitude > limit)
    throw ValueError("integer out of range (int64) for " + py_str_repr(text));
  // The subtraction is done on unsigned numbers, where it wraps without overflow; a magnitude of
  // 2^63 becomes exactly the lowest int64.
  return negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
}

double parse_float(std::string_view text) {
  const std::string s = py_unicode::number_text(decode(text));
  auto invalid = [&] { return ValueError("could not convert string to float: " + py_str_repr(text)); };
  std::size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) ++i;
  const std::string_view body = std::string_view(s).substr(i);
  // The named values are tested after the sign is cut off, so "-Infinity" and "+NAN" are accepted
  // in any letter case.
  if (iequals(body, "inf") || iequals(body, "infinity"))
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (iequals(body, "nan"))
    return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();

  // The number is rebuilt without underscores and without a leading '+', neither of which
  // std::from_chars accepts. "+1_0.5" is read as "10.5".
  std::string number = negative ? "-" : "";
  std::size_t at = i;
  const std::size_t whole = scan_digits(std::string_view(s).substr(at), number);
  at += whole;
  std::size_t fraction = 0;
  if (at < s.size() && s[at] == '.') {
    number += '.';
    ++at;
    fraction = scan_digits(std::string_view(s).substr(at), number);
    at += fraction;
  }
  // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
  if (whole == 0 && fraction == 0) throw invalid();
  if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
    number += 'e';
    ++at;
    if (at < s.size() && (s[at] == '-' || s[at] == '+')) number += s[at++];
    const std::size_t exponent = scan_digits(std::string_view(s).substr(at), number);
    // An exponent mark needs at least one digit after it, so "1e" and "1e+" are errors.
    if (exponent == 0) throw invalid();
    at += exponent;
  }
  // Checking the whole length here means from_chars below gets a well-formed number and can fail
  // only on its range.
  if (at != s.size()) throw invalid();
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(number.data(), number.data() + number.size(), value);
  // Out of range: strtod gives what Python does, an infinity or a (signed) zero or subnormal.
  if (read.ec == std::errc::result_out_of_range) return std::strtod(number.c_str(), nullptr);
  return value;
}

std::string py_str_repr(std::string_view text) {
  const std::u32string decoded = decode(text);
  const bool has_single = decoded.find(U'\'') != std::u32string::npos;
  const bool has_double = decoded.find(U'"') != std::u32string::npos;
  // Double quotes are chosen only when the text has a single quote and no double one: it's becomes
  // "it's". With both kinds present the single quotes are escaped instead.
  const char32_t q = (has_single && !has_double) ? U'"' : U'\'';
  std::u32string out(1, q);
  for (char32_t c : decoded) {
    if (c == q || c == U'\\') {
      out += U'\\';
      out += c;
    } else if (c == U'\t') {
      out += U"\\t";
    } else if (c == U'\n') {
      out += U"\\n";
    } else if (c == U'\r') {
      out += U"\\r";
    } else if (!py_unicode::is_printable(c)) {
      char buf[16];
      // The width follows the size of the code point: two hex digits below 0x100, four below
      // 0x10000, else eight. The longest form takes ten characters and a terminator, which fits in
      // buf.
      const char* format = c < 0x100 ? "\\x%02x" : c < 0x10000 ? "\\u%04x" : "\\U%08x";
      std::snprintf(buf, sizeof buf, format, unsigned(c));
      for (const char* p = buf; *p; ++p) out += char32_t(*p);
    } else {
      out += c;
    }
  }
  out += q;
  // Escaped bytes have become visible escapes above, so nothing goes back as a raw byte.
  return encode(out);
}

// ---------------------------------------------------------------------------------------------
// ArgValue

ArgValue ArgValue::path(std::string_view text) {
  // The path is brought to its normal form once, on entry, so as_text, as_path and repr all give
  // the same spelling.
  ArgValue v;
  v.kind_ = Kind::path;
  v.text_ = normalize_path(text);
  return v;
}

ArgValue ArgValue::list(std::vector<ArgValue> items) {
  ArgValue v;
  v.kind_ = Kind::list;
  // The vector is const and shared, so copies of a list value point to the same items and none can
  // change them for another.
  v.list_ = std::make_shared<const std::vector<ArgValue>>(std::move(items));
  return v;
}

bool ArgValue::as_bool() const {
  if (kind_ != Kind::boolean) wrong_kind("a flag");
  return flag_;
}

Number ArgValue::as_number() const {
  if (kind_ != Kind::number) wrong_kind("a number");
  return number_;
}

double ArgValue::as_double() const { return as_number().to_double(); }

std::int64_t ArgValue::as_int() const {
  // A number that does not hold an integer is refused here; nothing is rounded or cut off.
  const Number n = as_number();
  if (!n.is_integer()) wrong_kind("an integer");
  return n.integer();
}

const std::string& ArgValue::as_text() const {
  // A path is readable as text too, which is what as_path builds on. The reverse also holds:
  // as_path accepts a plain text, but without bringing it to normal form.
  if (kind_ != Kind::text && kind_ != Kind::path) wrong_kind("a text");
  return text_;
}

std::filesystem::path ArgValue::as_path() const { return std::filesystem::path(as_text()); }

const std::vector<ArgValue>& ArgValue::as_list() const {
  if (kind_ != Kind::list) wrong_kind("a list");
  // The reference lives as long as some ArgValue still shares this list.
  return *list_;
}

std::vector<Number> ArgValue::numbers() const {
  std::vector<Number> out;
  for (const ArgValue& item : as_list()) out.push_back(item.as_number());
  return out;
}

std::vector<std::string> ArgValue::texts() const {
  std::vector<std::string> out;
  for (const ArgValue& item : as_list()) out.push_back(item.as_text());
  return out;
}

// The spelling follows Python's repr and is what an "invalid choice" message quotes, so a text
// appears in quotes and a list as its items in brackets.
std::string ArgValue::repr() const {
  switch (kind_) {
    case Kind::none:
      return "None";
    case Kind::boolean:
      return flag_ ? "True" : "False";
    case Kind::number:
      return number_.str();
    case Kind::text:
      return py_str_repr(text_);
    case Kind::path:
      return "PosixPath(" + py_str_repr(text_) + ")";
    case Kind::list: {
      std::vector<std::string> items;
      for (const ArgValue& item : *list_) items.push_back(item.repr());
      return "[" + join(items, ", ") + "]";
    }
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// Conversions

Conversion Conversion::integer() {
  // The name is what the user sees after "invalid" when the function throws ValueError, as in
  // "invalid int value: 'x'".
  return Conversion("int", [](std::string_view text) { return ArgValue(parse_int(text)); });
}

Conversion Conversion::real() {
  return Conversion("float", [](std::string_view text) { return ArgValue(parse_float(text)); });
}

Conversion Conversion::text() {
  return Conversion("str", [](std::string_view text) { return ArgValue(std::string(text)); });
}

Conversion Conversion::path() {
  return Conversion("Path", [](std::string_view text) { return ArgValue::path(text); });
}

// ---------------------------------------------------------------------------------------------
// Argument

Argument& Argument::type(Conversion conversion) {
  // Like the other setters, it returns the argument itself, so calls can be chained after
  // add_argument.
  conversion_ = std::move(conversion);
  return *this;
}

Argument& Argument::nargs(Nargs nargs) {
  nargs_ = nargs;
  return *this;
}

Argument& Argument::choices(std::vector<std::string> choices) {
  choices_ = std::move(choices);
  // The flag is kept beside the list so that an empty list of choices still restricts: it then
  // refuses every value.
  has_choices_ = true;
  return *this;
}

Argument& Argument::default_value(ArgValue value) {
  default_ = std::move(value);
  return *this;
}

Argument& Argument::help(std::string text) {
  help_ = std::move(text);
  return *this;
}

Argument& Argument::store_true() {
  action_ = Action::store_true;
  // An absent flag must read as false. This replaces a default set earlier, so default_value has
  // to come after store_true to have an effect.
  default_ = ArgValue(false);
  return *this;
}

const ArgValue& ParsedArgs::operator[](std::string_view dest) const {
  // A linear search by dest ("no_show", not "--no-show"). Help has no entry, and an unknown name
  // is a mistake in the calling program.
  for (const auto& [name, value] : entries_)
    if (name == dest) return value;
  throw std::logic_error("no option stores a value named '" + std::string(dest) + "'");
}

// ---------------------------------------------------------------------------------------------
// ArgumentParser

ArgumentParser::ArgumentParser(std::string prog, std::string description, Description layout)
    : prog_(std::move(prog)), description_(std::move(description)), layout_(layout) {
  // Help goes through add_argument like the rest, so it is first in the usage and a later "-h" or
  // "--help" is a conflict.
  Argument& help = add_argument("-h", "--help");
  help.action_ = Argument::Action::help;
  help.help_ = "show this help message and exit";
}

Argument& ArgumentParser::add_argument(std::string name) { return add_argument(std::string(), std::move(name)); }

Argument& ArgumentParser::add_argument(std::string short_name, std::string long_name) {
  std::vector<std::string> names;
  if (!short_name.empty()) names.push_back(std::move(short_name));
  names.push_back(std::move(long_name));
  for (const std::string& name : names) {
    if (name.size() < 2 || name[0] != '-')
      throw std::logic_error("an option name starts with '-' and has a letter: '" + name + "'");
    // The clash is found before the new argument is added, so a refused name leaves the parser as
    // it was.
    for (const Argument& other : arguments_)
      if (std::find(other.names_.begin(), other.names_.end(), name) != other.names_.end())
        throw std::logic_error("conflicting option string: " + name);
  }
  // The options sit in a deque, whose growth at the end does not move its elements. The reference
  // returned here thus stays valid while more options are added, and Parse can keep pointers to
  // them.
  Argument& argument = arguments_.emplace_back();
  // dest: the first long name ("--no-show" -> "no_show"), else the short one ("-n" -> "n").
  const auto long_name_it = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n[1] == '-'; });
  std::string dest = (long_name_it != names.end() ? *long_name_it : names.front());
  dest.erase(0, dest.find_first_not_of('-'));
  std::replace(dest.begin(), dest.end(), '-', '_');
  argument.names_ = std::move(names);
  argument.dest_ = std::move(dest);
  return argument;
}

// The formatter and the parsing steps read the options' private fields through this class.
class detail::ArgparseAccess {
 public:
  using Action = Argument::Action;

  // The placeholder of an option's value: {a,b,...} for a choice list, else DEST in upper case.
  static std::string metavar(const Argument& a) {
    // A choice list takes the place of the name, so an option with choices a and b shows {a,b} in
    // usage and help.
    if (a.has_choices_) return "{" + join(a.choices_, ",") + "}";
    std::string m = a.dest_;
    std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return m;
  }

  static std::string format_args(const Argument& a) {
    const std::string m = metavar(a);
    // For an option that takes several values the placeholder is repeated: "N [N ...]".
    return a.nargs_ == Nargs::one ? m : m + " [" + m + " ...]";
  }

  static std::string usage_part(const Argument& a) {
    // The usage line shows just the first name; flags and help take no value, so they have no
    // placeholder.
    if (a.action_ != Action::store) return "[" + a.names_.front() + "]";
    return "[" + a.names_.front() + " " + format_args(a) + "]";
  }

  static std::string invocation(const Argument& a) {
    // The help list, unlike the usage, shows all names and then the placeholder once: "-n, --count
    // COUNT".
    std::string names = join(a.names_, ", ");
    return a.action_ == Action::store ? names + " " + format_args(a) : names;
  }

  static std::string action_name(const Argument& a) { return join(a.names_, "/"); }

  static const std::vector<std::string>& names(const Argument& a) { return a.names_; }
  static Action action(const Argument& a) { return a.action_; }
  static Nargs nargs(const Argument& a) { return a.nargs_; }
  static const std::string& help(const Argument& a) { return a.help_; }
  static const ArgValue& default_value(const Argument& a) { return a.default_; }
  static const Conversion& conversion(const Argument& a) { return a.conversion_; }
  static bool has_choices(const Argument& a) { return a.has_choices_; }
  static const std::vector<std::string>& choices(const Argument& a) { return a.choices_; }
  static std::vector<std::pair<std::string, ArgValue>>& entries(ParsedArgs& p) { return p.entries_; }
};

using ParserCore = detail::ArgparseAccess;

namespace {

// Puts the usage on one line if it fits, else breaks it between options, so an option and its
// placeholder stay together.
std::string usage_text(const std::string& prog, const std::deque<Argument>& arguments, int width) {
  const std::string prefix = "usage: ";
  std::vector<std::string> parts;
  for (const Argument& a : arguments) parts.push_back(ParserCore::usage_part(a));
  std::string usage = parts.empty() ? prog : prog + " " + join(parts, " ");
  // Signed on purpose: a console of one column gives a width of -1, which an unsigned comparison
  // would take for a huge one.
  const long text_width = width;
  if (long(code_points(prefix) + code_points(usage)) > text_width) {
    // Lines of parts, each line kept within the width unless one part alone is wider.
    auto get_lines = [&](const std::vector<std::string>& items, const std::string& indent, bool first_has_prefix) {
      std::vector<std::string> lines;
      std::vector<std::string> line;
      const long indent_length = long(code_points(indent));
      // The count starts one short because a joining blank is added with each part, the first
      // included.
      long line_len = first_has_prefix ? long(code_points(prefix)) - 1 : indent_length - 1;
      for (const std::string& part : items) {
        const long part_len = long(code_points(part));
        // The test for an empty line lets a part wider than the line stand alone instead of
        // pushing out empty lines.
        if (line_len + 1 + part_len > text_width && !line.empty()) {
          lines.push_back(indent + join(line, " "));
          line.clear();
          line_len = indent_length - 1;
        }
        line.push_back(part);
        line_len += part_len + 1;
      }
      if (!line.empty()) lines.push_back(indent + join(line, " "));
      // On the first line "usage: " stands where the indent would be, so the indent is taken off
      // again.
      if (first_has_prefix && !lines.empty()) lines.front().erase(0, indent.size());
      return lines;
    };
    std::vector<std::string> lines;
    // If the prefix and program name take at most three quarters of the width, the options start
    // beside the name and later lines align under them: for "tool" the indent is 7 + 4 + 1 = 12. A
    // longer name gets a line of its own and the options are indented by 7.
    if (double(code_points(prefix) + code_points(prog)) <= 0.75 * double(text_width)) {
      const std::string indent = spaces(code_points(prefix) + code_points(prog) + 1);
      std::vector<std::string> items{prog};
      items.insert(items.end(), parts.begin(), parts.end());
      lines = parts.empty() ? std::vector<std::string>{prog} : get_lines(items, indent, true);
    } else {
      const std::string indent = spaces(code_points(prefix));
      lines = get_lines(parts, indent, false);
      lines.insert(lines.begin(), prog);
    }
    usage = join(lines, "\n");
  }
  return prefix + usage + "\n";
}

std::string section_item(const Argument& a, std::size_t help_position, std::size_t help_width) {
  constexpr std::size_t indent = 2;
  // format_help passes a help_position of at least 4, so this unsigned subtraction cannot wrap.
  const std::size_t action_width = help_position - indent - 2;
  const std::string header = ParserCore::invocation(a);
  const std::string& help = ParserCore::help(a);
  std::string out = spaces(indent);
  std::size_t indent_first = 0;
  bool header_ends_line = false;
  if (help.empty()) {
    out += header + "\n";
    header_ends_line = true;
  } else if (code_points(header) <= action_width) {
    // The header is padded so that the help starts in its column. With help_position 24 the header
    // has 20 columns: "-h, --help" takes 10 and gets 10 blanks, and the indent and the gap add 2
    // each.
    out += header + spaces(action_width - code_points(header)) + "  ";
  } else {
    // A header too wide for its column ends its line, and the help begins on the next one, fully
    // indented.
    out += header + "\n";
    header_ends_line = true;
    indent_first = help_position;
  }
  // A help text of white space wraps to no lines, so it must not reach lines.front(); the branch
  // below then just ends the header's line.
  if (!help.empty() && !python_strip(decode(help)).empty()) {
    const std::vector<std::string> lines = split_lines(help, help_width);
    out += spaces(indent_first) + lines.front() + "\n";
    for (std::size_t i = 1; i < lines.size(); ++i) out += spaces(help_position) + lines[i] + "\n";
  } else if (!header_ends_line) {
    out += "\n";
  }
  return out;
}

// The final clean-up of argparse's formatter: runs of three or more line ends become two,
// the text is stripped of line ends and ends with exactly one.
std::string finish_help(std::string help) {
  std::string out;
  std::size_t run = 0;
  for (char c : help) {
    run = c == '\n' ? run + 1 : 0;
    // Two line ends in a row make one blank line, the most that is kept, so format_help can add
    // its separators without checking what came before.
    if (run <= 2) out += c;
  }
  const auto first = out.find_first_not_of('\n');
  if (first == std::string::npos) return "\n";
  const auto last = out.find_last_not_of('\n');
  return out.substr(first, last - first + 1) + "\n";
}

}  // namespace

std::string ArgumentParser::format_usage() const { return usage_text(prog_, arguments_, terminal_columns() - 2); }

std::string ArgumentParser::format_help() const {
  const int width = terminal_columns() - 2;
  std::string help = usage_text(prog_, arguments_, width) + "\n";

  if (!description_.empty()) {
    if (layout_ == Description::raw) {
      // A raw description keeps its own line breaks; the other layout collapses them and wraps the
      // text again.
      help += description_;
    } else {
      help += join(split_lines(description_, std::size_t(std::max(width, 11))), "\n");
    }
    help += "\n\n";
  }

  constexpr std::size_t section_indent = 2;
  constexpr std::size_t max_help_position_default = 24;
  // The help column starts at 24 or further left. In a narrow console it moves with the width: 40
  // gives 20, and below 24 it stays at 4.
  const std::size_t max_help_position =
      std::min<std::size_t>(max_help_position_default, std::size_t(std::max(width - 20, int(2 * section_indent))));
  std::size_t action_max_length = 0;
  for (const Argument& a : arguments_)
    action_max_length = std::max(action_max_length, code_points(ParserCore::invocation(a)) + section_indent);
  // The widest header with its indent and a gap of two sets the column, up to the limit. With "-h,
  // --help" alone that is 10 + 2 + 2 = 14.
  const std::size_t help_position = std::min(action_max_length + 2, max_help_position);
  // Worked out in signed numbers because the width can be smaller than the help position; the help
  // text keeps at least 11 columns.
  const std::size_t help_width = std::size_t(std::max(long(width) - long(help_position), 11L));

  std::string items;
  for (const Argument& a : arguments_) items += section_item(a, help_position, help_width);
  if (!items.empty()) help += "\noptions:\n" + items + "\n";
  return finish_help(std::move(help));
}

void ArgumentParser::error(std::string_view message) const {
  // Must not return: parse_args has no value to give back after calling it. Help text uses the
  // second field of ParserExit, errors the third.
  throw ParserExit(2, "", format_usage() + prog_ + ": error: " + std::string(message) + "\n");
}

namespace {

// One way to read a word as an option: the option it names (null for an unknown one), the
// name as matched, and a value joined to it ("--opt=value", "-n5").
struct OptionMatch {
  // A null pointer stands for a word that looks like an option but names none; it ends up among
  // the unrecognized arguments.
  const Argument* argument = nullptr;
  std::string option_string;
  // Set together with explicit_arg: "=" for "--opt=value", an empty string for "-n5". Code that
  // finds explicit_arg may therefore read the separator without a test.
  std::optional<std::string> separator;
  std::optional<std::string> explicit_arg;
};

// The state of a single parse. run moves the result out, so an object serves for one call, and the
// parser and its options must outlive it.
class Parse {
 public:
  Parse(const ArgumentParser& parser, const std::deque<Argument>& arguments, std::span<const std::string> words)
      : parser_(parser), arguments_(arguments), words_(words.begin(), words.end()) {
    for (const Argument& a : arguments_)
      for (const std::string& name : ParserCore::names(a)) option_strings_.emplace_back(name, &a);
    // Each option but help gets its entry now, holding its default. store then only replaces
    // values, and an option absent from the command line still has one.
    for (const Argument& a : arguments_)
      if (ParserCore::action(a) != ParserCore::Action::help) ParserCore::entries(result_).emplace_back(a.dest(), ParserCore::default_value(a));
  }

  ParsedArgs run() {
    // This must come first, as the steps below read matches_ and pattern_. It also means that an
    // ambiguous abbreviation fails before any action runs, even a "--help" earlier on the line.
    classify();
    std::vector<std::string> extras;
    std::vector<bool> seen(arguments_.size(), false);
    std::size_t start = 0;
    const std::size_t end = words_.size();
    std::size_t last_option = 0;
    bool any_option = false;
    for (std::size_t i = 0; i < end; ++i)
      if (matches_[i]) {
        last_option = i;
        any_option = true;
      }
    // start is at or before an option on entry, so the search inside stops on one and
    // consume_optional gets an index with a match. It returns a later index, which keeps the loop
    // moving.
    while (any_option && start <= last_option) {
      std::size_t next = start;
      while (next <= last_option && !matches_[next]) ++next;
      // There are no positional arguments, so words that no option takes are gathered here and
      // reported together at the end.
      for (std::size_t i = start; i < next; ++i) extras.push_back(words_[i]);
      start = consume_optional(next, extras, seen);
    }
    for (std::size_t i = start; i < end; ++i) extras.push_back(words_[i]);

    // A text default that was not replaced goes through the option's conversion, as argparse
    // does; other defaults stay as they are.
    std::size_t index = 0;
    for (const Argument& a : arguments_) {
      // For example, a default given as the text "5" on an integer option becomes the number 5.
      // Such a default is not compared with the choices.
      if (!seen[index++] && ParserCore::default_value(a).kind() == ArgValue::Kind::text &&
          ParserCore::action(a) == ParserCore::Action::store)
        store(a, convert(a, ParserCore::default_value(a).as_text()));
    }
    // This check is last, so a help request or a bad value takes precedence over unrecognized
    // words.
    if (!extras.empty()) throw ArgumentError{"unrecognized arguments: " + join(extras, " ")};
    return std::move(result_);
  }

 private:
  // The pattern argparse matches the value counts against: 'O' an option, 'A' a value, '-'
  // the word "--" (after which every word is a value).
  void classify() {
    pattern_.assign(words_.size(), 'A');
    matches_.assign(words_.size(), std::nullopt);
    for (std::size_t i = 0; i < words_.size(); ++i) {
      if (words_[i] == "--") {
        // match_argument counts 'A' marks only, so the '-' stops an option from taking "--" or a
        // word beyond it.
        pattern_[i] = '-';
        break;
      }
      matches_[i] = parse_optional(words_[i]);
      if (matches_[i]) pattern_[i] = 'O';
    }
  }

  const Argument* exact(std::string_view name) const {
    for (const auto& [option, argument] : option_strings_)
      if (option == name) return argument;
    return nullptr;
  }

  // Decides whether a word is an option; nullopt means a value. The order matters: an exact name
  // wins over an abbreviation, and the number and blank tests apply only to words that fit no
  // option, so "-5" or "-a b" can be a value.
  std::optional<OptionMatch> parse_optional(const std::string& word) const {
    if (word.empty() || word[0] != '-') return std::nullopt;
    if (const Argument* a = exact(word)) return OptionMatch{a, word, std::nullopt, std::nullopt};
    if (word.size() == 1) return std::nullopt;
    // The split is at the first '=', so "--define=a=b" gives the value "a=b".
    if (const auto eq = word.find('='); eq != std::string::npos)
      if (const Argument* a = exact(std::string_view(word).substr(0, eq)))
        return OptionMatch{a, word.substr(0, eq), "=", word.substr(eq + 1)};

    const std::vector<OptionMatch> candidates = option_tuples(word);
    // With "--no-show" and "--no-save" defined, "--no" fits both and is refused, while "--no-sh"
    // fits one.
    if (candidates.size() > 1) {
      std::vector<std::string> names;
      for (const auto& c : candidates) names.push_back(c.option_string);
      throw ArgumentError{"ambiguous option: " + word + " could match " + join(names, ", ")};
    }
    if (candidates.size() == 1) return candidates.front();
    // No option of this parser looks like a negative number, so such a word is a value.
    if (looks_like_negative_number(word)) return std::nullopt;
    if (word.find(' ') != std::string::npos) return std::nullopt;
    return OptionMatch{nullptr, word, std::nullopt, std::nullopt};
  }

  // Every option that the word may abbreviate: a long option by a prefix (the value after
  // "="), a short option followed directly by its value ("-n5").
  std::vector<OptionMatch> option_tuples(const std::string& word) const {
    std::vector<OptionMatch> result;
    // The word has at least two characters here, since parse_optional has already dealt with
    // shorter ones.
    if (word[1] == '-') {
      const auto eq = word.find('=');
      const std::string prefix = word.substr(0, eq);
      std::optional<std::string> sep, arg;
      if (eq != std::string::npos) {
        sep = "=";
        arg = word.substr(eq + 1);
      }
      for (const auto& [option, argument] : option_strings_)
        if (starts_with(option, prefix)) result.push_back({argument, option, sep, arg});
    } else {
      // "-n5" is read as "-n" with the value "5". The second test below lets a name with one dash
      // and several letters be abbreviated too.
      const std::string short_prefix = word.substr(0, 2);
      for (const auto& [option, argument] : option_strings_) {
        if (option == short_prefix)
          result.push_back({argument, option, "", word.substr(2)});
        else if (starts_with(option, word))
          result.push_back({argument, option, std::nullopt, std::nullopt});
      }
    }
    return result;
  }

  // How many of the following words an option takes, given the pattern from `start`.
  std::size_t match_argument(const Argument& a, std::string_view pattern) const {
    switch (ParserCore::action(a)) {
      case ParserCore::Action::store_true:
      case ParserCore::Action::help:
        return 0;
      case ParserCore::Action::store:
        break;
    }
    // Only the unbroken run of values directly after the option counts; the next option or "--"
    // ends it.
    std::size_t values = 0;
    while (values < pattern.size() && pattern[values] == 'A') ++values;
    if (ParserCore::nargs(a) == Nargs::one) {
      if (values == 0) throw argument_error(a, "expected one argument");
      // One value is taken even if more follow; the surplus goes to the unrecognized words.
      return 1;
    }
    if (values == 0) throw argument_error(a, "expected at least one argument");
    return values;
  }

  static ArgumentError argument_error(const Argument& a, const std::string& message) {
    return ArgumentError{"argument " + ParserCore::action_name(a) + ": " + message};
  }

  std::size_t consume_optional(std::size_t start, std::vector<std::string>& extras, std::vector<bool>& seen) {
    // A copy, because m is replaced while a word of joined short options is worked through.
    OptionMatch m = *matches_[start];
    struct Taken {
      const Argument* argument;
      std::vector<std::string> values;
    };
    // Actions are collected first and carried out once the word has been understood. In "-hn" with
    // a missing value for -n, the error is raised and the help is not shown.
    std::vector<Taken> taken;
    std::size_t stop = start + 1;
    while (true) {
      if (m.argument == nullptr) {
        // An unknown option gives up just its own word; values after it are gathered by run. No
        // action is pending here, since m is later replaced by known options only.
        extras.push_back(words_[start]);
        return start + 1;
      }
      const Argument& a = *m.argument;
      if (m.explicit_arg) {
        // A joined value is a single word, so the pattern is one 'A': the count is 0 for a flag
        // and 1 for an option with a value.
        const std::size_t count = match_argument(a, "A");
        const std::string& arg = *m.explicit_arg;
        if (count == 0 && m.option_string[1] != '-' && !arg.empty()) {
          // "-hx": a flag followed by more single-letter options in the same word.
          if (!m.separator->empty() || arg[0] == '-')
            throw argument_error(a, "ignored explicit argument " + py_str_repr(arg));
          taken.push_back({&a, {}});
          // For "-vn5" with a flag -v and an option -n, the value of -v is "n5". The flag is
          // noted, 'n' is looked up as "-n", and the remaining "5" becomes its joined value on the
          // next turn.
          const std::string next_option = std::string("-") + arg[0];
          if (const Argument* next = exact(next_option)) {
            std::string rest = arg.substr(1);
            m = {next, next_option, std::nullopt, std::nullopt};
            // With nothing left, as in "-vn 5", no joined value is set and the next turn takes the
            // words that follow.
            if (!rest.empty()) {
              if (rest[0] == '=') {
                m.separator = "=";
                rest.erase(0, 1);
              } else {
                m.separator = "";
              }
              m.explicit_arg = rest;
            }
          } else {
            // With no option -x, "-vxy" still sets -v and reports "-xy" as unrecognized.
            extras.push_back("-" + arg);
            stop = start + 1;
            break;
          }
        } else if (count == 1) {
          stop = start + 1;
          taken.push_back({&a, {arg}});
          break;
        } else {
          // Reached by a flag that was handed a value it cannot read as further letters, such as
          // "--show=1" or "-v=".
          throw argument_error(a, "ignored explicit argument " + py_str_repr(arg));
        }
      } else {
        const std::size_t first = start + 1;
        const std::size_t count = match_argument(a, std::string_view(pattern_).substr(first));
        stop = first + count;
        taken.push_back({&a, std::vector<std::string>(words_.begin() + long(first), words_.begin() + long(stop))});
        break;
      }
    }
    for (const Taken& t : taken) take_action(*t.argument, t.values, seen);
    return stop;
  }

  ArgValue convert(const Argument& a, const std::string& text) const {
    try {
      // An ArgumentTypeError brings its own message to the user; a ValueError is replaced by the
      // general one naming the conversion and the text.
      return ParserCore::conversion(a)(text);
    } catch (const ArgumentTypeError& e) {
      throw argument_error(a, e.what());
    } catch (const ValueError&) {
      throw argument_error(a, "invalid " + ParserCore::conversion(a).name() + " value: " + py_str_repr(text));
    }
  }

  void check_choice(const Argument& a, const ArgValue& value) const {
    if (!ParserCore::has_choices(a)) return;
    const auto& choices = ParserCore::choices(a);
    // The comparison is made on the converted value and only for texts, so an option with choices
    // needs a conversion that yields a text.
    if (value.kind() == ArgValue::Kind::text &&
        std::find(choices.begin(), choices.end(), value.as_text()) != choices.end())
      return;
    std::vector<std::string> quoted;
    for (const std::string& c : choices) quoted.push_back(py_str_repr(c));
    throw argument_error(a, "invalid choice: " + value.repr() + " (choose from " + join(quoted, ", ") + ")");
  }

  void store(const Argument& a, ArgValue value) {
    // The constructor has made the entry already, so this overwrites it; when an option is
    // repeated, the last one counts.
    for (auto& [name, stored] : ParserCore::entries(result_))
      if (name == a.dest()) stored = std::move(value);
  }

  void take_action(const Argument& a, const std::vector<std::string>& values, std::vector<bool>& seen) {
    std::size_t index = 0;
    for (const Argument& each : arguments_) {
      // Options are told apart by address. a refers to an element of arguments_, so the index
      // found lies inside seen.
      if (&each == &a) break;
      ++index;
    }
    // Marked as seen so that run does not convert the default over the value stored here.
    seen[index] = true;
    switch (ParserCore::action(a)) {
      case ParserCore::Action::help:
        // Help ends the parse at once: the exception passes through parse_args untouched, and
        // later words are not acted on.
        throw ParserExit(0, parser_.format_help(), "");
      case ParserCore::Action::store_true:
        store(a, ArgValue(true));
        return;
      case ParserCore::Action::store:
        break;
    }
    if (ParserCore::nargs(a) == Nargs::one) {
      ArgValue value = convert(a, values.front());
      check_choice(a, value);
      store(a, std::move(value));
      return;
    }
    std::vector<ArgValue> items;
    // All values are converted before the first is checked, so a conversion error in a later value
    // is reported ahead of a bad choice in an earlier one.
    for (const std::string& v : values) items.push_back(convert(a, v));
    for (const ArgValue& item : items) check_choice(a, item);
    store(a, ArgValue::list(std::move(items)));
  }

  const ArgumentParser& parser_;
  const std::deque<Argument>& arguments_;
  std::vector<std::string> words_;
  // One pair per name, so an option with a short and a long form appears twice; the pointers lead
  // into arguments_.
  std::vector<std::pair<std::string, const Argument*>> option_strings_;
  // One mark per word, under the same index as words_ and matches_.
  std::string pattern_;
  std::vector<std::optional<OptionMatch>> matches_;
  ParsedArgs result_;
};

}  // namespace

ParsedArgs ArgumentParser::parse_args(std::span<const std::string> args) const {
  try {
    // A new Parse is built for each call, so one parser can parse several command lines. Only
    // ArgumentError is caught; a ParserExit raised for help, or a std::logic_error, goes on to the
    // caller.
    return Parse(*this, arguments_, args).run();
  } catch (const ArgumentError& e) {
    error(e.message);
  }
}

}  // namespace support
