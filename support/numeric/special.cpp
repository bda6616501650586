/*
 * Wraps two GSL special functions so that a failing GSL status becomes NaN; both call
 * gsl_use_statuses before GSL, whose default error handler aborts the program.
 */
#include "support/numeric/special.hpp"

#include <gsl/gsl_sf_dilog.h>
#include <gsl/gsl_sf_zeta.h>

#include <limits>

#include "support/numeric/gsl_status.hpp"

namespace support {

double zeta(double s, double q) {
  detail::gsl_use_statuses();
  gsl_sf_result r;
  if (gsl_sf_hzeta_e(s, q, &r) != 0) return std::numeric_limits<double>::quiet_NaN();
  return r.val;
}

double spence(double z) {
  // Written as a negation so that NaN is caught too.
  if (!(z >= 0)) return std::numeric_limits<double>::quiet_NaN();
  detail::gsl_use_statuses();
  gsl_sf_result r;
  if (gsl_sf_dilog_e(1.0 - z, &r) != 0) return std::numeric_limits<double>::quiet_NaN();
  return r.val;
}

}  // namespace support
