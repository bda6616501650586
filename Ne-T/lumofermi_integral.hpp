#pragma once
// Fast and robust Fermi–Dirac integral library
//
// I_r(eta) = int_0^inf eps^r / (1 + exp(eps - eta)) d eps, never divided by Gamma(r + 1), for
// any real order r: closed forms for r = -1, 0, 1; for other orders the Sommerfeld series where
// eta >= 25 + 2r, the alternating series in e^(k eta) where eta < -0.1, and three quadrature
// panels in x = sqrt(eps) in between, with eta and r rounded to 10 decimals and a bounded memo
// in front. Also the occupation of one level and the carrier densities of a parabolic band.
//
// The module's namespace is `table()`: FermiIntegral_fast reaches the memo entry
// `_FermiIntegral_cached` through it at every call, the shorthands reach FermiIntegral_fast and
// the densities reach FermiIntegral_half and kF12 the same way, so rebinding an entry (as the
// comparison benchmark does with the memo) changes every later call, also inside the library.
#include <cmath>
#include <concepts>
#include <initializer_list>
#include <numbers>
#include <type_traits>
#include <vector>

#include <xtensor/xarray.hpp>
#include <xtensor/xexception.hpp>
#include <xtensor/xvectorize.hpp>

#include "support/numeric/special.hpp"
#include "support/runtime/module_table.hpp"

namespace lumofermi_integral {

using Array = xt::xarray<double>;

// Bound of the exponent x - eta in the cut-off Fermi functions: e^40 ~ 2.4e17, beyond which
// 1/(1 + e^x) is 1 or 0 to double precision.
inline constexpr double xlim_exp = 40.0;
// 2/sqrt(pi) = 1/Gamma(3/2): turns I_1/2 into the normalized F_1/2 of a carrier density.
// 2 * inv_sqrtpi is the same double as 2.0 / sqrt(pi) in double arithmetic, and a constant
// expression, so the module table (built on first use) can never read it uninitialized.
inline constexpr double kF12 = 2.0 * std::numbers::inv_sqrtpi;
// Terms of the Sommerfeld series.
inline constexpr int n_deg_coeffs = 10;

// Default quadrature tolerances and subinterval limit of the front end and the densities.
inline constexpr double default_epsabs = 1e-10;
inline constexpr double default_epsrel = 1e-8;
inline constexpr int default_limit = 50;

// Element m - 1 (m = 1 ... n_terms) is the Dirichlet eta function at 2m,
// (1 - 2^(1 - 2m)) zeta(2m); the first is pi^2/12, the rest grow towards 1.
std::vector<double> generate_sommerfeld_coeffs(int n_terms);
// generate_sommerfeld_coeffs(n_deg_coeffs), computed once when the module loads.
extern const std::vector<double>& _deg_coeffs;

// x rounded to ndigit decimals: the exact binary value rounded to the nearest multiple of
// 10^-ndigit, an exact tie to the even digit, returned as the double nearest to that decimal
// (Python's round(x, ndigit)). NaN and the infinities come back unchanged.
double _round_key(double x, int ndigit = 10);

// ---- Occupation of one level (reduced energies: divided by kB*T) ---------------------------

namespace detail {

template <class T>
concept Operand = std::is_arithmetic_v<T> || std::same_as<T, Array>;

// A double when every operand is a scalar, otherwise an array of the broadcast shape.
template <class... T>
using Result = std::conditional_t<(std::is_arithmetic_v<T> && ...), double, Array>;

// NumPy's log: log(0) = -inf with a divide-by-zero warning, a negative argument NaN with an
// invalid-value warning (each once), never an error.
double np_log(double g);

[[noreturn]] void broadcast_failure(std::initializer_list<const Array*> arrays);

template <class T>
decltype(auto) operand(const T& a) {
  if constexpr (std::is_arithmetic_v<T>)
    return double(a);
  else
    return (a);
}

template <class T>
const Array* array_or_null(const T& a) {
  if constexpr (std::is_arithmetic_v<T>)
    return nullptr;
  else
    return &a;
}

// f on the operands broadcast together, element by element (NumPy's rules); shapes that do not
// broadcast are a ValueError.
template <class F, class... T>
Result<T...> broadcast_apply(F f, const T&... a) {
  if constexpr ((std::is_arithmetic_v<T> && ...)) {
    return f(double(a)...);
  } else {
    try {
      return Array(xt::vectorize(f)(operand(a)...));
    } catch (const xt::broadcast_error&) {
      broadcast_failure({array_or_null(a)...});
    }
  }
}

}  // namespace detail

// f = 1 / (1 + g * exp(x - eta)) = expit((eta - x) - ln(g)): occupation by an electron.
template <detail::Operand X, detail::Operand E, detail::Operand G = double>
detail::Result<X, E, G> fermi_dirac_e(const X& x, const E& eta, const G& g = 1.0) {
  return detail::broadcast_apply(
      [](double x, double eta, double g) { return support::expit((eta - x) - detail::np_log(g)); },
      x, eta, g);
}

// log(f) stable for the same definition.
template <detail::Operand X, detail::Operand E, detail::Operand G = double>
detail::Result<X, E, G> log_fermi_dirac_e(const X& x, const E& eta, const G& g = 1.0) {
  return detail::broadcast_apply(
      [](double x, double eta, double g) {
        return support::log_expit((eta - x) - detail::np_log(g));
      },
      x, eta, g);
}

// vacancy (hole) probability (defined with the same 'g as prefactor'):
// 1 - f = 1 / (1 + g * exp(eta - x)) = expit((x - eta) - ln(g)).
template <detail::Operand X, detail::Operand E, detail::Operand G = double>
detail::Result<X, E, G> fermi_dirac_h(const X& x, const E& eta, const G& g = 1.0) {
  return detail::broadcast_apply(
      [](double x, double eta, double g) { return support::expit((x - eta) - detail::np_log(g)); },
      x, eta, g);
}

// log(1-f) stable for the same definition.
template <detail::Operand X, detail::Operand E, detail::Operand G = double>
detail::Result<X, E, G> log_fermi_dirac_h(const X& x, const E& eta, const G& g = 1.0) {
  return detail::broadcast_apply(
      [](double x, double eta, double g) {
        return support::log_expit((x - eta) - detail::np_log(g));
      },
      x, eta, g);
}

// NA-/NA = 1 / (1 + g * exp(xA - eta)). Note the order: eta first, then the level.
template <detail::Operand E, detail::Operand X, detail::Operand G = double>
detail::Result<E, X, G> ionized_acceptor_frac(const E& eta, const X& xA, const G& g = 1.0) {
  return fermi_dirac_e(xA, eta, g);
}

// ND+/ND = 1 / (1 + g * exp(eta - xD))
template <detail::Operand E, detail::Operand X, detail::Operand G = double>
detail::Result<E, X, G> ionized_donor_frac(const E& eta, const X& xD, const G& g = 1.0) {
  return fermi_dirac_h(xD, eta, g);
}

// f = 1 / (1 + g * exp(x - eta)), scalars only: exactly 1.0 below x - eta = -xlim_exp and 0.0
// above +xlim_exp whatever g is. g * exp(x - eta) = -1 is a ZeroDivisionError.
double fermi_dirac_e_if(double x, double eta, double g = 1.0);

// 1 / (1 + e^x) element by element, x clipped to [-xlim_exp, xlim_exp] first (NaN stays NaN):
// a new array of x's shape. Positive x use e^-x / (1 + e^-x), so no exponent is positive.
Array fermi_dirac_e_npvector(const Array& x);

// ---- The integral --------------------------------------------------------------------------

namespace detail {

// The Sommerfeld series: eta^(r+1)/(r+1) [1 + 2(r+1) sum_k c_k r(r-1)...(r-2k) / eta^(2k+2)].
// It does not test eta; it is meant for eta >= 25 + 2r. eta^(r+1) beyond the double range is an
// OverflowError.
double DegenerateFermiDirac(double eta, double r);

// Gamma(r+1) sum_{k>=1} (-1)^(k+1) e^(k eta) / k^(r+1), summed in pairs of terms until a pair
// falls below reltol * max(|total|, 1) or floor(max_terms / 2) pairs are done (that is not
// reported); below eta = -20 the first term alone. A non-positive integer r + 1 is the gamma
// function's ValueError "math domain error".
double NonDegenerateFermiDirac(double eta, double r, double reltol = 1e-10, int max_terms = 200000);

// I_r(eta) by the Sommerfeld series, the non-degenerate series or three quadrature panels
// x in [0, 1], [1, 4], [4, max(17 + 4.5 r + eta, 4)], each with the given tolerances and limit.
// A NaN eta gives NaN.
double FermiIntegral_core(double eta, double r, double epsabs, double epsrel, int limit);

// The function the memo entry `_FermiIntegral_cached` wraps: FermiIntegral_core itself.
double FermiIntegral_cached(double eta, double r, double epsabs, double epsrel, int limit);

}  // namespace detail

// The integrand of I_r after eps = x^2: 2 x^(2r + 1) expit(eta - x^2), no cut-off at large x.
// A power beyond the double range is an OverflowError, 0 to a negative power a
// ZeroDivisionError.
double _func_Fr_x2(double x, double eta, double r);

// General Fermi–Dirac integral F_r(eta)
// 整数次数 (r = -1, 0, 1) については解析解・特殊関数を用いて高速化
//
// Returns I_r(eta). r within max(1e-9 |r|, 1e-12) of -1, 0 or 1 takes a closed form at the
// unrounded eta; any other order goes to the core at eta and r rounded to 10 decimals, through
// the memo entry when use_cache. A NaN order is a ValueError, an infinite one an OverflowError.
double FermiIntegral_fast(double eta, double r, double epsabs = default_epsabs,
                          double epsrel = default_epsrel, int limit = default_limit,
                          bool use_cache = true);

// F_{1/2}(eta)
double FermiIntegral_half(double eta, double epsabs = default_epsabs,
                          double epsrel = default_epsrel, int limit = default_limit);

// F_{3/2}(eta)
double FermiIntegral_3half(double eta, double epsabs = default_epsabs,
                           double epsrel = default_epsrel, int limit = default_limit);

// ---- Carrier densities of a parabolic band -------------------------------------------------

// Electron density (nonparabolicity ignored; standard parabolic band).
// n = Nc * (2/sqrt(pi)) * I_{1/2}(eta_c), eta_c = (Ef - Ec) / (kT), in the unit of Nc.
// The array form computes every element separately in storage order and returns an array of
// eta_c's shape; an array with no elements is a ValueError.
double electron_density(double Nc, double eta_c, double epsabs = default_epsabs,
                        double epsrel = default_epsrel, int limit = default_limit);
Array electron_density(double Nc, const Array& eta_c, double epsabs = default_epsabs,
                       double epsrel = default_epsrel, int limit = default_limit);

// Hole density (standard parabolic valence band).
// p = Nv * (2/sqrt(pi)) * I_{1/2}(-eta_v), eta_v = (Ef - Ev) / (kT), in the unit of Nv.
double hole_density(double Nv, double eta_v, double epsabs = default_epsabs,
                    double epsrel = default_epsrel, int limit = default_limit);
Array hole_density(double Nv, const Array& eta_v, double epsabs = default_epsabs,
                   double epsrel = default_epsrel, int limit = default_limit);

// The module's namespace in load order: the constants xlim_exp, kF12, n_deg_coeffs and
// _deg_coeffs as values, the functions (scalar forms) as callables, and the memo entry
// `_FermiIntegral_cached`, a least-recently-used memo of 1024 results.
support::ModuleTable& table();

}  // namespace lumofermi_integral
