/*
 * Turns a program name, a description and a list of options into argparse's usage and help texts.
 * help_text takes the usage from usage_text, measures the options to fix one help column, lays
 * each out with section_item and passes the whole to finish_help, which settles the blank lines.
 * usage_text makes one bracketed part per option and calls usage_lines when they do not fit on one
 * line. Lengths are counted in code points, so non-ASCII text is not measured by its bytes. The
 * width comes from the caller; terminal_columns supplies the screen's, before argparse's margin of
 * 2 is taken off.
 */
#include "support/cli/help_format.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "support/cli/platform.hpp"
#include "support/cli/py_number.hpp"
#include "support/cli/textwrap.hpp"
#include "support/runtime/errors.hpp"
#include "support/text/join.hpp"
#include "support/text/py_unicode.hpp"
#include "support/text/utf8.hpp"

namespace support::detail {
namespace {

using utf8::code_points;

std::string spaces(std::size_t n) { return std::string(n, ' '); }

// str.strip(): the white space of str.isspace() removed from both ends.
std::u32string_view python_strip(std::u32string_view text) {
  while (!text.empty() && py_unicode::is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && py_unicode::is_space(text.back())) text.remove_suffix(1);
  // The result still points into the caller's text, which must outlive it.
  return text;
}

// argparse's preparation of a help text: every run of ASCII whitespace becomes one blank,
// then the text is stripped.
std::u32string collapse_whitespace(std::string_view text) {
  const std::u32string decoded = utf8::decode(text);
  std::u32string out;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    // The inner loop stops on the last character of the run and the outer ++i steps past it, so "a
    // \n b" gives "a b".
    if (textwrap::is_whitespace(decoded[i])) {
      while (i + 1 < decoded.size() && textwrap::is_whitespace(decoded[i + 1])) ++i;
      out += U' ';
    } else {
      out += decoded[i];
    }
  }
  // Copied into a new string because the view refers to the local `out`.
  return std::u32string(python_strip(out));
}

std::vector<std::string> split_lines(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  for (const auto& line : textwrap::wrap(collapse_whitespace(text), width))
    lines.push_back(utf8::encode(line));
  return lines;
}

// The placeholder of an option's value: {a,b,...} for a choice list, else DEST in upper case.
std::string metavar(const Argument& a) {
  if (ArgparseAccess::has_choices(a)) return "{" + join(ArgparseAccess::choices(a), ",") + "}";
  std::string m = a.dest();
  // The unsigned char parameter matters: std::toupper is undefined for the negative values a plain
  // char can hold in UTF-8 text.
  std::transform(m.begin(), m.end(), m.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return m;
}

std::string format_args(const Argument& a) {
  const std::string m = metavar(a);
  // With one_or_more, the option --eta reads "ETA [ETA ...]".
  return ArgparseAccess::nargs(a) == Nargs::one ? m : m + " [" + m + " ...]";
}

std::string usage_part(const Argument& a) {
  // The first name stands for the option, so "-n", "--count" gives "[-n COUNT]"; `names` must not
  // be empty.
  const std::string& name = ArgparseAccess::names(a).front();
  if (ArgparseAccess::action(a) != ArgparseAccess::Action::store) return "[" + name + "]";
  return "[" + name + " " + format_args(a) + "]";
}

// The option's names and placeholder as the help lists them: "-n, --count COUNT".
std::string invocation(const Argument& a) {
  std::string names = join(ArgparseAccess::names(a), ", ");
  return ArgparseAccess::action(a) == ArgparseAccess::Action::store ? names + " " + format_args(a)
                                                                    : names;
}

// Lines of usage parts, each line kept within the width unless one part alone is wider; the
// first line's indent is replaced by the prefix when `first_has_prefix`.
std::vector<std::string> usage_lines(const std::vector<std::string>& items,
                                     const std::string& prefix, const std::string& indent,
                                     bool first_has_prefix, long text_width) {
  std::vector<std::string> lines;
  std::vector<std::string> line;
  const long indent_length = long(code_points(indent));
  // Starts one short because each part below adds its length plus one blank, and the first part
  // has no blank before it. With the prefix "usage: " and a first part "bench", 6 becomes 12, the
  // true length of "usage: bench".
  long line_len = first_has_prefix ? long(code_points(prefix)) - 1 : indent_length - 1;
  for (const std::string& part : items) {
    const long part_len = long(code_points(part));
    // The check for an empty line lets a part wider than the whole width stand alone instead of
    // pushing a blank line before it.
    if (line_len + 1 + part_len > text_width && !line.empty()) {
      lines.push_back(indent + join(line, " "));
      line.clear();
      line_len = indent_length - 1;
    }
    line.push_back(part);
    line_len += part_len + 1;
  }
  if (!line.empty()) lines.push_back(indent + join(line, " "));
  // usage_text puts the prefix in front of the joined lines, so the first line's indent would
  // otherwise shift it to the right.
  if (first_has_prefix && !lines.empty()) lines.front().erase(0, indent.size());
  return lines;
}

std::string section_item(const Argument& a, std::size_t help_position, std::size_t help_width) {
  constexpr std::size_t indent = 2;
  // Needs help_position to be at least 4, or the unsigned subtraction wraps; help_text ensures
  // this. At position 24 a header of up to 20 code points shares its line with the help.
  const std::size_t action_width = help_position - indent - 2;
  const std::string header = invocation(a);
  const std::string& help = ArgparseAccess::help(a);
  std::string out = spaces(indent);
  std::size_t indent_first = 0;
  bool header_ends_line = false;
  if (help.empty()) {
    out += header + "\n";
    header_ends_line = true;
  } else if (code_points(header) <= action_width) {
    out += header + spaces(action_width - code_points(header)) + "  ";
  } else {
    out += header + "\n";
    header_ends_line = true;
    indent_first = help_position;
  }
  // A help text of blanks alone takes neither the wrapping path nor lines.front(), which needs at
  // least one line; the header then just gets its line end.
  if (!help.empty() && !python_strip(utf8::decode(help)).empty()) {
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
    // The third and later line ends of a run are dropped, leaving at most one blank line between
    // blocks.
    if (run <= 2) out += c;
  }
  const auto first = out.find_first_not_of('\n');
  if (first == std::string::npos) return "\n";
  const auto last = out.find_last_not_of('\n');
  return out.substr(first, last - first + 1) + "\n";
}

}  // namespace

int terminal_columns() {
  constexpr int fallback_columns = 80;
  if (const char* env = std::getenv("COLUMNS")) {
    try {
      const std::int64_t columns = parse_int(env);
      if (columns > 0)
        return int(std::min<std::int64_t>(columns, std::numeric_limits<int>::max() / 2));
    } catch (const ValueError&) {
      // not a number: ignored, as shutil does
    }
  }
  if (const int columns = console_columns(); columns > 0) return columns;
  return fallback_columns;
}

std::string usage_text(const std::string& prog, const std::deque<Argument>& arguments, int width) {
  const std::string prefix = "usage: ";
  std::vector<std::string> parts;
  for (const Argument& a : arguments) parts.push_back(usage_part(a));
  std::string usage = parts.empty() ? prog : prog + " " + join(parts, " ");
  const long text_width = width;
  if (long(code_points(prefix) + code_points(usage)) > text_width) {
    std::vector<std::string> lines;
    // A short program name leaves room for options beside it, and later lines align after it. At
    // width 78 the limit is 58.5, so a name of up to 51 code points qualifies; a longer one gets
    // its own line with the options below, indented by 7.
    if (double(code_points(prefix) + code_points(prog)) <= 0.75 * double(text_width)) {
      const std::string indent = spaces(code_points(prefix) + code_points(prog) + 1);
      std::vector<std::string> items{prog};
      items.insert(items.end(), parts.begin(), parts.end());
      lines = parts.empty() ? std::vector<std::string>{prog}
                            : usage_lines(items, prefix, indent, true, text_width);
    } else {
      const std::string indent = spaces(code_points(prefix));
      lines = usage_lines(parts, prefix, indent, false, text_width);
      lines.insert(lines.begin(), prog);
    }
    usage = join(lines, "\n");
  }
  return prefix + usage + "\n";
}

std::string help_text(const std::string& prog, const std::string& description,
                      ArgumentParser::Description layout, const std::deque<Argument>& arguments,
                      int width) {
  std::string help = usage_text(prog, arguments, width) + "\n";

  if (!description.empty()) {
    if (layout == ArgumentParser::Description::raw) {
      // Raw text keeps its line breaks, yet finish_help still shortens runs of three or more.
      help += description;
    } else {
      // The floor of 11 is applied while the width is signed, so a negative width cannot become a
      // huge std::size_t.
      help += join(split_lines(description, std::size_t(std::max(width, 11))), "\n");
    }
    help += "\n\n";
  }

  constexpr std::size_t section_indent = 2;
  constexpr std::size_t max_help_position_default = 24;
  // Gives 24 at width 78, 20 at width 40 and never less than 4, which section_item relies on.
  const std::size_t max_help_position = std::min<std::size_t>(
      max_help_position_default, std::size_t(std::max(width - 20, int(2 * section_indent))));
  std::size_t action_max_length = 0;
  for (const Argument& a : arguments)
    action_max_length = std::max(action_max_length, code_points(invocation(a)) + section_indent);
  // If "-n, --count COUNT" is the longest header, its 17 code points plus 2 of indent and 2 of gap
  // put the help at column 21.
  const std::size_t help_position = std::min(action_max_length + 2, max_help_position);
  const std::size_t help_width = std::size_t(std::max(long(width) - long(help_position), 11L));

  std::string items;
  for (const Argument& a : arguments) items += section_item(a, help_position, help_width);
  if (!items.empty()) help += "\noptions:\n" + items + "\n";
  return finish_help(std::move(help));
}

}  // namespace support::detail
