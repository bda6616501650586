#pragma once

namespace support::detail {

// GSL aborts on an error by default. Every wrapper calls this first: it replaces the handler
// (once per process) by one that only records the reason, so errors come back as statuses.
void gsl_use_statuses();

// The reason text of the last GSL error on this thread ("" when none since the last reset).
const char* gsl_last_reason();
void gsl_reset_reason();

}  // namespace support::detail
