#pragma once
// A number as a Python program holds it: an integer or a double. Values that come from
// defaults keep their integer form (so a CSV writes -10, not -10.0) while values read from
// the command line as reals are doubles (5.0).
#include <concepts>
#include <cstdint>
#include <string>

namespace support {

class Number {
 public:
  template <std::integral T>
  requires(!std::same_as<T, bool>) constexpr Number(T value)
      : is_integer_(true), integer_(static_cast<std::int64_t>(value)) {}
  constexpr Number(double value) : is_integer_(false), real_(value) {}

  constexpr bool is_integer() const { return is_integer_; }
  // The integer held; ValueError for a double.
  std::int64_t integer() const;
  // The value as a double (an integer rounds to the nearest double, as Python's float()).
  constexpr double to_double() const { return is_integer_ ? static_cast<double>(integer_) : real_; }
  constexpr explicit operator double() const { return to_double(); }

  // Python's str(): "-10" for an integer; support::repr for a double ("5.0", "1e-05", "nan").
  std::string str() const;

 private:
  bool is_integer_;
  std::int64_t integer_ = 0;
  double real_ = 0.0;
};

}  // namespace support
