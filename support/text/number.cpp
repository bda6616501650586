/*
 * Reads a number by the form it holds, not its value: integer() rejects 5.0 as it does 5.5.
 */
#include "support/text/number.hpp"

#include "support/runtime/errors.hpp"
#include "support/text/repr.hpp"

namespace support {

std::int64_t Number::integer() const {
  if (!is_integer_) throw ValueError("the number " + repr(real_) + " is not an integer");
  return integer_;
}

std::string Number::str() const { return is_integer_ ? std::to_string(integer_) : repr(real_); }

}  // namespace support
