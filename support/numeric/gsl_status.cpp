/*
 * Installs one process-wide GSL error handler that keeps the latest reason separately for each
 * thread.
 */
#include "support/numeric/gsl_status.hpp"

#include <gsl/gsl_errno.h>

namespace support::detail {
namespace {

thread_local const char* last_reason = "";

void record(const char* reason, const char*, int, int) { last_reason = reason; }

}  // namespace

void gsl_use_statuses() {
  // A static initialiser runs once, even when several threads arrive together.
  static const bool installed = (gsl_set_error_handler(&record), true);
  (void)installed;
}

const char* gsl_last_reason() { return last_reason; }
void gsl_reset_reason() { last_reason = ""; }

}  // namespace support::detail
