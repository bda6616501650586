#include "support/numeric/quad.hpp"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_integration.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/numeric/gsl_status.hpp"
#include "support/runtime/errors.hpp"
#include "support/runtime/warn.hpp"

namespace support::detail {
namespace {

// Largest break-point count handled without allocation; more points fall back to a vector.
constexpr std::size_t inline_points = 16;

struct WorkspaceDeleter {
  void operator()(gsl_integration_workspace* w) const { gsl_integration_workspace_free(w); }
};
using Workspace = std::unique_ptr<gsl_integration_workspace, WorkspaceDeleter>;

// One workspace per nesting depth and thread (an integrand may itself integrate), grown to the
// largest limit seen: after the first calls no call allocates. GSL orders the intervals it
// bisects by the workspace's `limit` field, not by the limit passed to the routine, so a lease
// sets that field to the call's own limit and puts the capacity back afterwards: the result
// never depends on the size an earlier call left behind.
struct WorkspacePool {
  std::vector<Workspace> by_depth;
  std::size_t depth = 0;
};
thread_local WorkspacePool pool;

class Lease {
 public:
  explicit Lease(std::size_t limit) {
    if (pool.by_depth.size() <= pool.depth) pool.by_depth.emplace_back();
    Workspace& w = pool.by_depth[pool.depth];
    if (!w || w->limit < limit) {
      w.reset(gsl_integration_workspace_alloc(limit));
      if (!w) throw std::bad_alloc();
    }
    workspace_ = w.get();
    capacity_ = workspace_->limit;
    workspace_->limit = limit;
    ++pool.depth;
  }
  ~Lease() {
    workspace_->limit = capacity_;
    --pool.depth;
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  gsl_integration_workspace* get() const { return workspace_; }

 private:
  gsl_integration_workspace* workspace_;
  std::size_t capacity_;
};

// SciPy's wording (the first sentence of each of its IntegrationWarning texts).
void report(int status, int limit, const std::source_location& where) {
  const std::string reason = gsl_last_reason();
  switch (status) {
    case GSL_EMAXITER:
      warn("IntegrationWarning",
           "The maximum number of subdivisions (" + std::to_string(limit) + ") has been achieved.",
           where);
      return;
    case GSL_EROUND:
      if (reason.find("extrapolation") != std::string::npos)
        warn("IntegrationWarning", "The algorithm does not converge.", where);
      else
        warn("IntegrationWarning",
             "The occurrence of roundoff error is detected, which prevents the requested "
             "tolerance from being achieved.",
             where);
      return;
    case GSL_ESING:
      warn("IntegrationWarning",
           "Extremely bad integrand behavior occurs at some points of the integration interval.",
           where);
      return;
    case GSL_EDIVERGE:
      warn("IntegrationWarning", "The integral is probably divergent, or slowly convergent.",
           where);
      return;
    default:
      throw ValueError("quad: invalid input (" + reason + ")");
  }
}

}  // namespace

double quad_gsl(const gsl_function& fn, double a, double b, double epsabs, double epsrel, int limit,
                std::span<const double> points, const std::source_location& where) {
  gsl_use_statuses();
  // GSL takes a non-const pointer but never writes through it.
  gsl_function* f = const_cast<gsl_function*>(&fn);
  if (limit < 1) throw ValueError("quad: limit must be at least 1, got " + std::to_string(limit));
  if (std::isnan(a) || std::isnan(b) || std::isinf(a) || b == -INFINITY)
    throw ValueError("quad: only finite intervals and [a, inf) are supported");
  gsl_reset_reason();
  double result = 0.0;
  double abserr = 0.0;
  int status;
  if (std::isinf(b)) {
    if (!points.empty()) throw ValueError("Infinity inputs cannot be used with break points.");
    // GSL stops one subinterval earlier than QUADPACK for the same limit.
    Lease w{std::size_t(limit) + 1};
    status = gsl_integration_qagiu(f, a, epsabs, epsrel, std::size_t(limit) + 1, w.get(), &result,
                                   &abserr);
  } else if (points.empty()) {
    Lease w{std::size_t(limit) + 1};
    status = gsl_integration_qags(f, a, b, epsabs, epsrel, std::size_t(limit) + 1, w.get(), &result,
                                  &abserr);
  } else {
    // QAGP takes the ends in its point list, ascending; QUADPACK sorts the break points itself
    // and refuses points outside the interval.
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    std::array<double, inline_points + 2> fixed;
    std::vector<double> grown;
    double* pts = fixed.data();
    if (points.size() > inline_points) {
      grown.resize(points.size() + 2);
      pts = grown.data();
    }
    const std::size_t n = points.size() + 2;
    pts[0] = lo;
    std::copy(points.begin(), points.end(), pts + 1);
    pts[n - 1] = hi;
    std::sort(pts + 1, pts + n - 1);
    if (pts[1] < lo || pts[n - 2] > hi) throw ValueError("quad: break points outside the interval");
    Lease w{std::size_t(limit)};
    status = gsl_integration_qagp(f, pts, n, epsabs, epsrel, std::size_t(limit), w.get(), &result,
                                  &abserr);
    if (a > b) result = -result;
  }
  if (status != GSL_SUCCESS) report(status, limit, where);
  return result;
}

}  // namespace support::detail
