#include "tuning/pi_methods.hpp"

#include <new>
#include <ranges>
#include <vector>

#include "support/numeric/neumaier_sum.hpp"

namespace Tamsin {
namespace {

// Sample x_k = (k + 0.5)*dx and term 1/(1 + x_k^2), evaluated in exactly this order so that
// every method sees the same doubles.
inline double term(std::int64_t k, double dx) {
  const double x = (static_cast<double>(k) + 0.5) * dx;
  return 1.0 / (1.0 + x * x);
}

}  // namespace

double pi_for(std::int64_t nmax) {
  const double dx = 1.0 / static_cast<double>(nmax);
  double total = 0.0;
  for (std::int64_t k = 0; k < nmax; ++k) {
    total = total + term(k, dx);
  }
  return (4.0 * dx) * total;
}

double pi_sum_generator(std::int64_t nmax) {
  const double dx = 1.0 / static_cast<double>(nmax);
  auto terms = std::views::iota(std::int64_t{0}, nmax) |
               std::views::transform([dx](std::int64_t k) { return term(k, dx); });
  const double total = support::neumaier_sum(terms);
  return (4.0 * dx) * total;
}

double pi_sum_listcomp(std::int64_t nmax) {
  const double dx = 1.0 / static_cast<double>(nmax);
  std::vector<double> values;
  // A count beyond what a vector can address is an out-of-memory condition, not a length
  // error: report it as the allocation failure it is.
  if (static_cast<std::uint64_t>(nmax) > values.max_size()) throw std::bad_alloc();
  values.reserve(static_cast<std::size_t>(nmax));
  for (std::int64_t k = 0; k < nmax; ++k) values.push_back(term(k, dx));
  const double scale = 4.0 * dx;
  return scale * support::neumaier_sum(values);
}

std::optional<Method> make_numpy() {
#ifdef TAMSIN_WITH_ARRAY
  return &pi_numpy;
#else
  return std::nullopt;
#endif
}

}  // namespace Tamsin
