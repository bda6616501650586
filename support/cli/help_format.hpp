#pragma once
// argparse's HelpFormatter for the parser's options (3.13 layout): the usage line wrapped to
// the width, the description, and the "options:" section in argparse's columns. Internal to
// the parser; programs call ArgumentParser::format_usage and format_help.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "support/cli/argparse.hpp"

namespace support::detail {

// The parser and the formatter read the options' private fields through this class.
class ArgparseAccess {
 public:
  using Action = Argument::Action;

  static const std::vector<std::string>& names(const Argument& a) { return a.names_; }
  static Action action(const Argument& a) { return a.action_; }
  static Nargs nargs(const Argument& a) { return a.nargs_; }
  static const std::string& help(const Argument& a) { return a.help_; }
  static const ArgValue& default_value(const Argument& a) { return a.default_; }
  static const Conversion& conversion(const Argument& a) { return a.conversion_; }
  static bool has_choices(const Argument& a) { return a.has_choices_; }
  static const std::vector<std::string>& choices(const Argument& a) { return a.choices_; }
  static std::vector<std::pair<std::string, ArgValue>>& entries(ParsedArgs& p) {
    return p.entries_;
  }
};

// shutil.get_terminal_size().columns: $COLUMNS when it is a positive int(), else the width of
// the terminal on standard output, else 80. The help's width is this minus 2, as argparse's.
int terminal_columns();

// "usage: PROG [-h] ...\n" within `width` columns.
std::string usage_text(const std::string& prog, const std::deque<Argument>& arguments, int width);

// The whole help: usage, the description (filled to `width` or kept raw) and the options.
std::string help_text(const std::string& prog, const std::string& description,
                      ArgumentParser::Description layout, const std::deque<Argument>& arguments,
                      int width);

}  // namespace support::detail
