#pragma once
// Command-line options that fill the fields of a program's option record: one table drives both
// the parser's definitions and the copying of the parsed values into the record.
//
//   const std::vector<support::RecordOption<Args>> options = {
//       {"Eg", &Args::Eg, 1.12, "Band gap [eV]"},
//       {"NT", &Args::NT, 100},                     // an integer option without help
//   };
//   support::add_record_options(parser, options);
//   const Args args = support::read_record(parser.parse_args(program.args), options);
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "support/cli/argparse.hpp"

namespace support {

template <class Record>
struct RecordOption {
  const char* name;  // the long option without its dashes; also the parsed value's name
  std::variant<double Record::*, std::int64_t Record::*> field;  // converted as float or int
  ArgValue default_value;                                        // stored unconverted
  const char* help = "";                                         // "": none shown
};

// Adds "--name" for each option, in table order.
template <class Record>
void add_record_options(ArgumentParser& parser, const std::vector<RecordOption<Record>>& options) {
  for (const RecordOption<Record>& o : options) {
    Argument& a = parser.add_argument(std::string("--") + o.name);
    a.type(std::holds_alternative<double Record::*>(o.field) ? Conversion::real()
                                                             : Conversion::integer());
    a.default_value(o.default_value).help(o.help);
  }
}

// The record with each option's parsed value in its field (an integer default as a double
// where the field is real).
template <class Record>
Record read_record(const ParsedArgs& parsed, const std::vector<RecordOption<Record>>& options) {
  Record record{};
  for (const RecordOption<Record>& o : options) {
    if (const auto* real = std::get_if<double Record::*>(&o.field))
      record.** real = parsed[o.name].as_double();
    else
      record.*std::get<std::int64_t Record::*>(o.field) = parsed[o.name].as_int();
  }
  return record;
}

}  // namespace support
