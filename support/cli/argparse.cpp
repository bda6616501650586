#include "support/cli/argparse.hpp"

#include <algorithm>
#include <optional>

#include "support/cli/help_format.hpp"
#include "support/runtime/errors.hpp"
#include "support/text/join.hpp"
#include "support/text/py_unicode.hpp"
#include "support/text/repr.hpp"
#include "support/text/utf8.hpp"

namespace support {
namespace {

using ParserCore = detail::ArgparseAccess;

// argparse's negative-number pattern of 3.13.0, ^-\d+$|^-\d*\.\d+$, where \d is a decimal
// digit of any script and $ matches at the end or before a final line feed.
bool looks_like_negative_number(std::string_view text) {
  std::u32string s = utf8::decode(text);
  if (!s.empty() && s.back() == U'\n') s.pop_back();
  if (s.size() < 2 || s[0] != U'-') return false;
  const std::u32string_view rest = std::u32string_view(s).substr(1);
  const auto point = rest.find(U'.');
  auto digits = [](std::u32string_view d) {
    return std::all_of(d.begin(), d.end(),
                       [](char32_t c) { return py_unicode::decimal_value(c) >= 0; });
  };
  if (point == std::u32string_view::npos) return digits(rest);
  return digits(rest.substr(0, point)) && point + 1 < rest.size() && digits(rest.substr(point + 1));
}

// An error of one argument: "argument -n/--count: MESSAGE" (or the message alone).
struct ArgumentError {
  std::string message;
};

// How errors name an option: "-n/--count".
std::string action_name(const Argument& a) { return join(ParserCore::names(a), "/"); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Conversions

Conversion Conversion::integer() {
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
  conversion_ = std::move(conversion);
  return *this;
}

Argument& Argument::nargs(Nargs nargs) {
  nargs_ = nargs;
  return *this;
}

Argument& Argument::choices(std::vector<std::string> choices) {
  choices_ = std::move(choices);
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
  default_ = ArgValue(false);
  return *this;
}

const ArgValue& ParsedArgs::operator[](std::string_view dest) const {
  for (const auto& [name, value] : entries_)
    if (name == dest) return value;
  throw std::logic_error("no option stores a value named '" + std::string(dest) + "'");
}

// ---------------------------------------------------------------------------------------------
// ArgumentParser

ArgumentParser::ArgumentParser(std::string prog, std::string description, Description layout)
    : prog_(std::move(prog)), description_(std::move(description)), layout_(layout) {
  Argument& help = add_argument("-h", "--help");
  help.action_ = Argument::Action::help;
  help.help_ = "show this help message and exit";
}

Argument& ArgumentParser::add_argument(std::string name) {
  return add_argument(std::string(), std::move(name));
}

Argument& ArgumentParser::add_argument(std::string short_name, std::string long_name) {
  std::vector<std::string> names;
  if (!short_name.empty()) names.push_back(std::move(short_name));
  names.push_back(std::move(long_name));
  for (const std::string& name : names) {
    if (name.size() < 2 || name[0] != '-')
      throw std::logic_error("an option name starts with '-' and has a letter: '" + name + "'");
    for (const Argument& other : arguments_)
      if (std::find(other.names_.begin(), other.names_.end(), name) != other.names_.end())
        throw std::logic_error("conflicting option string: " + name);
  }
  Argument& argument = arguments_.emplace_back();
  // dest: the first long name ("--no-show" -> "no_show"), else the short one ("-n" -> "n").
  const auto long_name_it =
      std::find_if(names.begin(), names.end(), [](const std::string& n) { return n[1] == '-'; });
  std::string dest = (long_name_it != names.end() ? *long_name_it : names.front());
  dest.erase(0, dest.find_first_not_of('-'));
  std::replace(dest.begin(), dest.end(), '-', '_');
  argument.names_ = std::move(names);
  argument.dest_ = std::move(dest);
  return argument;
}

std::string ArgumentParser::format_usage() const {
  return detail::usage_text(prog_, arguments_, detail::terminal_columns() - 2);
}

std::string ArgumentParser::format_help() const {
  return detail::help_text(prog_, description_, layout_, arguments_,
                           detail::terminal_columns() - 2);
}

void ArgumentParser::error(std::string_view message) const {
  throw ParserExit(2, "", format_usage() + prog_ + ": error: " + std::string(message) + "\n");
}

namespace {

// One way to read a word as an option: the option it names (null for an unknown one), the
// name as matched, and a value joined to it ("--opt=value", "-n5").
struct OptionMatch {
  const Argument* argument = nullptr;
  std::string option_string;
  std::optional<std::string> separator;
  std::optional<std::string> explicit_arg;
};

class Parse {
 public:
  Parse(const ArgumentParser& parser, const std::deque<Argument>& arguments,
        std::span<const std::string> words)
      : parser_(parser), arguments_(arguments), words_(words.begin(), words.end()) {
    for (const Argument& a : arguments_)
      for (const std::string& name : ParserCore::names(a)) option_strings_.emplace_back(name, &a);
    for (const Argument& a : arguments_)
      if (ParserCore::action(a) != ParserCore::Action::help)
        ParserCore::entries(result_).emplace_back(a.dest(), ParserCore::default_value(a));
  }

  ParsedArgs run() {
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
    while (any_option && start <= last_option) {
      std::size_t next = start;
      while (next <= last_option && !matches_[next]) ++next;
      for (std::size_t i = start; i < next; ++i) extras.push_back(words_[i]);
      start = consume_optional(next, extras, seen);
    }
    for (std::size_t i = start; i < end; ++i) extras.push_back(words_[i]);

    // A text default that was not replaced goes through the option's conversion, as argparse
    // does; other defaults stay as they are.
    std::size_t index = 0;
    for (const Argument& a : arguments_) {
      if (!seen[index++] && ParserCore::default_value(a).kind() == ArgValue::Kind::text &&
          ParserCore::action(a) == ParserCore::Action::store)
        store(a, convert(a, ParserCore::default_value(a).as_text()));
    }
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

  std::optional<OptionMatch> parse_optional(const std::string& word) const {
    if (word.empty() || word[0] != '-') return std::nullopt;
    if (const Argument* a = exact(word)) return OptionMatch{a, word, std::nullopt, std::nullopt};
    if (word.size() == 1) return std::nullopt;
    if (const auto eq = word.find('='); eq != std::string::npos)
      if (const Argument* a = exact(std::string_view(word).substr(0, eq)))
        return OptionMatch{a, word.substr(0, eq), "=", word.substr(eq + 1)};

    const std::vector<OptionMatch> candidates = option_tuples(word);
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
    if (word[1] == '-') {
      const auto eq = word.find('=');
      const std::string prefix = word.substr(0, eq);
      std::optional<std::string> sep, arg;
      if (eq != std::string::npos) {
        sep = "=";
        arg = word.substr(eq + 1);
      }
      for (const auto& [option, argument] : option_strings_)
        if (option.starts_with(prefix)) result.push_back({argument, option, sep, arg});
    } else {
      const std::string short_prefix = word.substr(0, 2);
      for (const auto& [option, argument] : option_strings_) {
        if (option == short_prefix)
          result.push_back({argument, option, "", word.substr(2)});
        else if (option.starts_with(word))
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
    std::size_t values = 0;
    while (values < pattern.size() && pattern[values] == 'A') ++values;
    if (ParserCore::nargs(a) == Nargs::one) {
      if (values == 0) throw argument_error(a, "expected one argument");
      return 1;
    }
    if (values == 0) throw argument_error(a, "expected at least one argument");
    return values;
  }

  static ArgumentError argument_error(const Argument& a, const std::string& message) {
    return ArgumentError{"argument " + action_name(a) + ": " + message};
  }

  // An option and the values it takes, before its action runs.
  struct Taken {
    const Argument* argument;
    std::vector<std::string> values;
  };

  // The option at `start` with its values, as argparse's consume_optional takes them: the
  // actions run once the whole word and its values are read. Returns where the next word is.
  std::size_t consume_optional(std::size_t start, std::vector<std::string>& extras,
                               std::vector<bool>& seen) {
    std::optional<OptionMatch> m = *matches_[start];
    if (m->argument == nullptr) {
      extras.push_back(words_[start]);
      return start + 1;
    }
    std::vector<Taken> taken;
    std::size_t stop = start + 1;
    while (m && m->explicit_arg) m = consume_joined(*m, taken, extras);
    if (m) {
      // An option without a joined value takes the following values of the pattern.
      const std::size_t first = start + 1;
      const std::size_t count =
          match_argument(*m->argument, std::string_view(pattern_).substr(first));
      stop = first + count;
      taken.push_back({m->argument, std::vector<std::string>(words_.begin() + long(first),
                                                             words_.begin() + long(stop))});
    }
    for (const Taken& t : taken) take_action(*t.argument, t.values, seen);
    return stop;
  }

  // An option with a value joined to it ("--opt=value", "-n5"). A single-letter flag hands the
  // rest of its word on to the next single-letter option ("-hx"): returned as the next match,
  // which may have a joined value of its own. Returns nothing once the word is used up.
  std::optional<OptionMatch> consume_joined(const OptionMatch& m, std::vector<Taken>& taken,
                                            std::vector<std::string>& extras) const {
    const Argument& a = *m.argument;
    const std::string& arg = *m.explicit_arg;
    if (match_argument(a, "A") == 1) {
      taken.push_back({&a, {arg}});
      return std::nullopt;
    }
    if (m.option_string[1] == '-' || arg.empty() || !m.separator->empty() || arg[0] == '-')
      throw argument_error(a, "ignored explicit argument " + py_str_repr(arg));
    taken.push_back({&a, {}});
    const std::string next_option = std::string("-") + arg[0];
    const Argument* next = exact(next_option);
    if (next == nullptr) {
      extras.push_back("-" + arg);
      return std::nullopt;
    }
    OptionMatch following{next, next_option, std::nullopt, std::nullopt};
    std::string rest = arg.substr(1);
    if (!rest.empty()) {
      if (rest[0] == '=') {
        following.separator = "=";
        rest.erase(0, 1);
      } else {
        following.separator = "";
      }
      following.explicit_arg = rest;
    }
    return following;
  }

  ArgValue convert(const Argument& a, const std::string& text) const {
    try {
      return ParserCore::conversion(a)(text);
    } catch (const ArgumentTypeError& e) {
      throw argument_error(a, e.what());
    } catch (const ValueError&) {
      throw argument_error(
          a, "invalid " + ParserCore::conversion(a).name() + " value: " + py_str_repr(text));
    }
  }

  void check_choice(const Argument& a, const ArgValue& value) const {
    if (!ParserCore::has_choices(a)) return;
    const auto& choices = ParserCore::choices(a);
    if (value.kind() == ArgValue::Kind::text &&
        std::find(choices.begin(), choices.end(), value.as_text()) != choices.end())
      return;
    std::vector<std::string> quoted;
    for (const std::string& c : choices) quoted.push_back(py_str_repr(c));
    throw argument_error(
        a, "invalid choice: " + value.repr() + " (choose from " + join(quoted, ", ") + ")");
  }

  void store(const Argument& a, ArgValue value) {
    for (auto& [name, stored] : ParserCore::entries(result_))
      if (name == a.dest()) stored = std::move(value);
  }

  void take_action(const Argument& a, const std::vector<std::string>& values,
                   std::vector<bool>& seen) {
    std::size_t index = 0;
    for (const Argument& each : arguments_) {
      if (&each == &a) break;
      ++index;
    }
    seen[index] = true;
    switch (ParserCore::action(a)) {
      case ParserCore::Action::help:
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
    for (const std::string& v : values) items.push_back(convert(a, v));
    for (const ArgValue& item : items) check_choice(a, item);
    store(a, ArgValue::list(std::move(items)));
  }

  const ArgumentParser& parser_;
  const std::deque<Argument>& arguments_;
  std::vector<std::string> words_;
  std::vector<std::pair<std::string, const Argument*>> option_strings_;
  std::string pattern_;
  std::vector<std::optional<OptionMatch>> matches_;
  ParsedArgs result_;
};

}  // namespace

ParsedArgs ArgumentParser::parse_args(std::span<const std::string> args) const {
  try {
    return Parse(*this, arguments_, args).run();
  } catch (const ArgumentError& e) {
    error(e.message);
  }
}

}  // namespace support
