#pragma once
// The value of a parsed option as argparse stores it, with Python's repr of it.
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/text/number.hpp"

namespace support {

// A parsed value as argparse stores it: None, a bool (flags), a number, a text, a
// file-system path, or a list of these (nargs one-or-more).
class ArgValue {
 public:
  enum class Kind { none, boolean, number, text, path, list };

  ArgValue() = default;  // None
  ArgValue(bool flag) : kind_(Kind::boolean), flag_(flag) {}
  ArgValue(Number number) : kind_(Kind::number), number_(number) {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) ArgValue(T number) : ArgValue(Number(number)) {}
  ArgValue(double number) : ArgValue(Number(number)) {}
  ArgValue(std::string text) : kind_(Kind::text), text_(std::move(text)) {}
  ArgValue(const char* text) : ArgValue(std::string(text)) {}

  static ArgValue none() { return {}; }
  // A path as Python's pathlib keeps it: "a//b/./c/" becomes "a/b/c", "" becomes ".".
  static ArgValue path(std::string_view text);
  static ArgValue list(std::vector<ArgValue> items);

  Kind kind() const { return kind_; }
  bool is_none() const { return kind_ == Kind::none; }

  // Typed access; asking for another kind is a programming error (std::logic_error).
  bool as_bool() const;
  Number as_number() const;
  double as_double() const;               // a number as a double
  std::int64_t as_int() const;            // a number that holds an integer
  const std::string& as_text() const;     // a text, or a path's normalized text
  std::filesystem::path as_path() const;  // a path (or a text taken as a path)
  const std::vector<ArgValue>& as_list() const;
  std::vector<Number> numbers() const;     // a list of numbers
  std::vector<std::string> texts() const;  // a list of texts

  // Python's repr of the value: 1000, 1000.0, 'out', PosixPath('out'), None, True, [1, 2.5].
  std::string repr() const;

 private:
  Kind kind_ = Kind::none;
  bool flag_ = false;
  Number number_ = Number(0);
  std::string text_;
  std::shared_ptr<const std::vector<ArgValue>> list_;
};

}  // namespace support
