/*
 * Rejects an unusable temperature; the negated comparison also catches NaN, and isfinite catches
 * positive infinity.
 */
#include "support/numeric/temperature.hpp"

#include <cmath>
#include <string>

#include "support/runtime/errors.hpp"
#include "support/text/repr.hpp"

namespace support {

void check_temperature(double T) {
  if (!(T > 0) || !std::isfinite(T))
    throw ValueError("the temperature must be finite and positive, got T=" + repr(T) + " K");
}

}  // namespace support
