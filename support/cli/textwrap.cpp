#include "support/cli/textwrap.hpp"

#include <algorithm>
#include <string_view>

#include "support/text/py_unicode.hpp"

namespace support::textwrap {
namespace {

// Python's \d: a decimal digit of any script.
bool is_digit(char32_t c) { return py_unicode::decimal_value(c) >= 0; }

// Python's \w: letters, digits and the underscore. Outside ASCII every character counts except
// the punctuation and symbol blocks of Latin-1, general punctuation, CJK punctuation and the
// full-width forms, which is what the help texts of this suite contain.
bool is_word(char32_t c) {
  if (c < 0x80)
    return (c >= '0' && c <= '9') || c == '_' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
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

bool is_letter(char32_t c) { return is_word(c) && !is_digit(c); }
bool is_word_punct(char32_t c) {
  return is_word(c) || std::u32string_view(U"!\"'&.,?").find(c) != std::u32string_view::npos;
}

// The chunks of textwrap's word-separator pattern: runs of blanks, em-dashes ("--" between
// words), and words, split after a hyphen that joins two letters to two letters.
std::vector<std::u32string> split_chunks(const std::u32string& t) {
  const std::size_t n = t.size();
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
    if (is_whitespace(t[i])) {
      end = i;
      while (end < n && is_whitespace(t[end])) ++end;
    } else if (t[i] == '-' && em_dash_at(i)) {
      end = i + hyphen_run(i);
    } else {
      // The shortest word piece that ends at a breakable hyphen, at the word's end, or
      // before an em-dash.
      for (std::size_t e = i + 1;; ++e) {
        const bool breakable_hyphen =
            at(e) == '-' &&
            ((e >= 2 && is_letter(t[e - 2]) && is_letter(t[e - 1])) ||
             (e >= 3 && is_letter(t[e - 3]) && t[e - 2] == '-' && is_letter(t[e - 1]))) &&
            is_letter(at(e + 1)) &&
            (is_letter(at(e + 2)) || (at(e + 2) == '-' && is_letter(at(e + 3))));
        if (breakable_hyphen) {
          end = e + 1;
          break;
        }
        if (e >= n || is_whitespace(t[e]) || (t[e] == '-' && em_dash_at(e))) {
          end = e;
          break;
        }
      }
    }
    chunks.push_back(t.substr(i, end - i));
    i = end;
  }
  return chunks;
}

bool is_blank_chunk(const std::u32string& chunk) {
  return std::all_of(chunk.begin(), chunk.end(), py_unicode::is_space);
}

}  // namespace

bool is_whitespace(char32_t c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

std::vector<std::u32string> wrap(const std::u32string& text, std::size_t width) {
  std::vector<std::u32string> chunks = split_chunks(text);
  std::reverse(chunks.begin(), chunks.end());  // a stack: the next chunk is at the back
  std::vector<std::u32string> lines;
  while (!chunks.empty()) {
    std::vector<std::u32string> line;
    std::size_t length = 0;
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
      const std::size_t space_left = width < 1 ? 1 : width - length;
      std::size_t end = space_left;
      const std::size_t hyphen =
          space_left > 0 ? chunk.rfind(U'-', space_left - 1) : std::u32string::npos;
      if (hyphen != std::u32string::npos && hyphen > 0 && chunk.find_first_not_of(U'-') < hyphen)
        end = hyphen + 1;
      line.push_back(chunk.substr(0, end));
      chunk.erase(0, end);
    }
    if (!line.empty() && is_blank_chunk(line.back())) line.pop_back();
    if (!line.empty()) {
      std::u32string joined;
      for (const auto& piece : line) joined += piece;
      lines.push_back(std::move(joined));
    }
  }
  return lines;
}

}  // namespace support::textwrap
