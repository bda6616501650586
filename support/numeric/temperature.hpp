#pragma once

namespace support {

// A solve's temperature must be finite and positive: the carrier models divide by k_B T and
// raise it to the power 1.5. Otherwise a ValueError naming T (in its shortest round-trip form).
void check_temperature(double T);

}  // namespace support
