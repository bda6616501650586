#pragma once
// A command-line parser with the behaviour and the texts of CPython 3.13.0's argparse, for
// the features the suite's programs use: long options with one short alias, "--opt value",
// "--opt=value", "-n5", "-n=5", any unique prefix of a long option, the last occurrence wins,
// "--" ends the options, one value or one-or-more values, choice lists, store_true flags,
// words that look like negative numbers taken as values, Python's int()/float() text rules,
// help on standard output (status 0) and the error exit (usage and "PROG: error: MESSAGE" on
// standard error, status 2).
//
// Library code never prints and never exits: help and errors throw ParserExit carrying the
// texts, and support::run_program writes them and returns the status.
//
//   void main(const support::ProgramArgs& program) {
//     support::ArgumentParser parser(program.prog, "Compare the implementations.");
//     parser.add_argument("-n", "--count").type(positive_int).default_value(1000)
//         .help("calls per trial (default: 1000)");
//     parser.add_argument("--eta").nargs(support::Nargs::one_or_more)
//         .type(support::Conversion::real()).default_value(support::ArgValue::list({-10, 0.5}));
//     parser.add_argument("--methods").nargs(support::Nargs::one_or_more)
//         .choices({"all", "for"}).default_value(support::ArgValue::list({"all"}));
//     parser.add_argument("--no-show").store_true();
//     support::ParsedArgs args = parser.parse_args(program.args);
//     if (args["count"].as_int() < 11) parser.error("count too small");   // status 2
//     std::vector<support::Number> eta = args["eta"].numbers();
//     bool no_show = args["no_show"].as_bool();
//   }
//
// where a conversion with its own rejection message reads
//   const support::Conversion positive_int("positive_int", [](std::string_view text) {
//     std::int64_t v = support::parse_int(text);            // ValueError: "invalid positive_int
//     value: 'x'" if (v < 1) throw support::ArgumentTypeError("must be at least 1");   // reported
//     as it is return support::ArgValue(v);
//   });
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/cli/arg_value.hpp"
#include "support/cli/py_number.hpp"  // parse_int, parse_float for the conversions of a program

namespace support {

// Thrown by a conversion to reject a text with its own message ("1以上を指定してください"),
// which the parser reports after "argument -n/--count: ". A ValueError thrown by a conversion
// is reported as "invalid NAME value: 'TEXT'" instead.
struct ArgumentTypeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How an option's text becomes its value; `name` is what error messages call the type.
class Conversion {
 public:
  using Function = std::function<ArgValue(std::string_view)>;
  Conversion(std::string name, Function convert)
      : name_(std::move(name)), convert_(std::move(convert)) {}

  static Conversion integer();  // "int": Python's int() of a text
  static Conversion real();     // "float": Python's float() of a text
  static Conversion text();     // "str": the text as it is (the default)
  static Conversion path();     // "Path": a pathlib path

  const std::string& name() const { return name_; }
  ArgValue operator()(std::string_view text) const { return convert_(text); }

 private:
  std::string name_;
  Function convert_;
};

// The parser's help (status 0) or error exit (status 2): the texts for standard output and
// standard error. Caught by support::run_program, which writes them and returns the status.
class ParserExit : public std::exception {
 public:
  ParserExit(int status, std::string out, std::string err)
      : status_(status), out_(std::move(out)), err_(std::move(err)) {}
  int status() const { return status_; }
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }
  const char* what() const noexcept override { return err_.empty() ? out_.c_str() : err_.c_str(); }

 private:
  int status_;
  std::string out_;
  std::string err_;
};

enum class Nargs { one, one_or_more };

namespace detail {
class ArgparseAccess;  // the parser's and the formatter's view of the private fields
                       // (help_format.hpp)
}

// One option, configured by chaining. The value is stored under `dest()`: the first long name
// without its dashes, inner dashes as underscores (--no-show -> no_show).
class Argument {
 public:
  Argument& type(Conversion conversion);
  Argument& nargs(Nargs nargs);
  Argument& choices(
      std::vector<std::string> choices);  // the allowed texts, checked after conversion
  Argument& default_value(ArgValue value);
  Argument& help(std::string text);
  Argument& store_true();  // a flag: False by default, True when given, takes no value

  const std::string& dest() const { return dest_; }

 private:
  friend class ArgumentParser;
  friend class detail::ArgparseAccess;
  enum class Action { store, store_true, help };

  std::vector<std::string> names_;
  std::string dest_;
  Action action_ = Action::store;
  Conversion conversion_ = Conversion::text();
  bool has_type_ = false;
  Nargs nargs_ = Nargs::one;
  std::vector<std::string> choices_;
  bool has_choices_ = false;
  ArgValue default_;
  std::string help_;
};

// The parsed options in declaration order, one entry per option (help excepted).
class ParsedArgs {
 public:
  // The value stored under `dest`; std::out_of_range for a name that no option has.
  const ArgValue& operator[](std::string_view dest) const;
  const std::vector<std::pair<std::string, ArgValue>>& entries() const { return entries_; }

 private:
  friend class detail::ArgparseAccess;
  std::vector<std::pair<std::string, ArgValue>> entries_;
};

class ArgumentParser {
 public:
  // How the description appears in the help: filled to the width, or kept as written
  // (its line breaks kept).
  enum class Description { fill, raw };

  explicit ArgumentParser(std::string prog, std::string description = {},
                          Description layout = Description::fill);

  // "--name", or a short alias and a long name: add_argument("-n", "--count").
  Argument& add_argument(std::string name);
  Argument& add_argument(std::string short_name, std::string long_name);

  // Parses the words after the program name. Throws ParserExit for help and for errors.
  ParsedArgs parse_args(std::span<const std::string> args) const;

  // The error exit for the program's own checks: usage and "PROG: error: MESSAGE".
  [[noreturn]] void error(std::string_view message) const;

  // The texts, at the width the help uses ($COLUMNS, else the terminal's or console window's,
  // else 80; minus 2).
  std::string format_usage() const;
  std::string format_help() const;

  const std::string& prog() const { return prog_; }

 private:
  std::string prog_;
  std::string description_;
  Description layout_;
  std::deque<Argument> arguments_;  // stable addresses: add_argument returns references
};

}  // namespace support
