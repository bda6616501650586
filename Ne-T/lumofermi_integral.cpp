#include "Ne-T/lumofermi_integral.hpp"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_dilog.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <source_location>
#include <string>

#include "support/numeric/gsl_status.hpp"
#include "support/numeric/quad.hpp"
#include "support/runtime/errors.hpp"
#include "support/runtime/lru_memo.hpp"
#include "support/runtime/warn.hpp"

namespace lumofermi_integral {

namespace {

using CoreSig = double(double, double, double, double, int);
using FastSig = double(double, double, double, double, int, bool);
using HalfSig = double(double, double, double, int);
using DensitySig = double(double, double, double, double, int);
using OccupationSig = double(double, double, double);

// Results held by the memo entry.
constexpr std::size_t memo_capacity = 1024;

// Method boundaries of the core (Sommerfeld where eta >= deg_base + deg_slope * r, the
// non-degenerate series below nondeg_bound) and the quadrature panels in x = sqrt(eps): the
// panels cover eps in [0, 1], [1, 16] and [16, lim^2], lim = lim_base + lim_slope * r + eta,
// where the occupation has fallen to about e^-(17 + 4.5 r) of its plateau.
constexpr double deg_base = 25.0;
constexpr double deg_slope = 2.0;
constexpr double nondeg_bound = -0.1;
constexpr double panel_1 = 1.0;
constexpr double panel_2 = 4.0;
constexpr double lim_base = 17.0;
constexpr double lim_slope = 4.5;
// Below this eta the non-degenerate series is its first term: e^(2 eta) / 2^(r+1) < 4e-18.
constexpr double single_term_bound = -20.0;
// Integer test of the order: relative and absolute tolerance (as math.isclose takes them).
constexpr double order_rel_tol = 1e-9;
constexpr double order_abs_tol = 1e-12;
// Above this eta, -Li2(-e^eta) = eta^2/2 + pi^2/6 + Li2(-e^-eta) and Li2(-e^-100) ~ 4e-44.
constexpr double dilog_bound = 100.0;

// ---- Python's float arithmetic where it raises instead of returning inf or NaN -------------

double py_div(double a, double b) {
  if (b == 0) throw support::ZeroDivisionError("float division by zero");
  return a / b;
}

// Both failures of a power are an infinite result (0 to a negative power is a pole), so the
// hot path tests only that.
[[gnu::cold]] double pow_infinite(double a, double b, double p) {
  if (a == 0 && b < 0) throw support::ZeroDivisionError("0.0 cannot be raised to a negative power");
  if (std::isfinite(a) && std::isfinite(b))
    throw support::OverflowError("(34, 'Numerical result out of range')");
  return p;
}

inline double py_pow(double a, double b) {
  const double p = std::pow(a, b);
  if (std::isinf(p)) [[unlikely]]
    return pow_infinite(a, b, p);
  return p;
}

double py_exp(double x) {
  const double e = std::exp(x);
  if (std::isinf(e) && std::isfinite(x)) throw support::OverflowError("math range error");
  return e;
}

// math.gamma: poles (0 and the negative integers) and -inf are domain errors.
double py_gamma(double x) {
  if (std::isnan(x) || x == INFINITY) return x;
  if (x == -INFINITY || (x <= 0 && x == std::floor(x)))
    throw support::ValueError("math domain error");
  const double g = std::tgamma(x);
  if (std::isinf(g)) throw support::OverflowError("math range error");
  return g;
}

// round(r) to an integer: halves to even.
double py_round_to_integer(double r) {
  if (std::isnan(r)) throw support::ValueError("cannot convert float NaN to integer");
  if (std::isinf(r)) throw support::OverflowError("cannot convert float infinity to integer");
  return std::nearbyint(r);
}

// math.isclose(a, b, rel_tol, abs_tol) in CPython's own form.
bool py_isclose(double a, double b, double rel_tol, double abs_tol) {
  if (a == b) return true;
  if (std::isinf(a) || std::isinf(b)) return false;
  const double diff = std::fabs(b - a);
  return diff <= std::fabs(rel_tol * b) || diff <= std::fabs(rel_tol * a) || diff <= abs_tol;
}

// Li2(x) for real x <= 1 (GSL); NaN where GSL reports an error.
double dilog(double x) {
  support::detail::gsl_use_statuses();
  gsl_sf_result r;
  if (gsl_sf_dilog_e(x, &r) != GSL_SUCCESS) return std::numeric_limits<double>::quiet_NaN();
  return r.val;
}

// 2 x^(2r + 1) expit(eta - x^2): the body of _func_Fr_x2, inlined into the quadrature's
// integrand (the call would cost a few percent of the quadrature).
inline double fr_x2(double x, double eta, double r) {
  return (2.0 * py_pow(x, 2.0 * r + 1.0)) * support::expit(eta - x * x);
}

// ---- Decimal rounding ----------------------------------------------------------------------

// The powers of ten a double holds exactly.
constexpr std::array<double, 23> exact_pow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// No double has more decimals than this (2^-1074 has exactly 1074).
constexpr int max_decimals = 1074;

// Exact for every finite x and ndigit: printf writes the exact binary value when asked for all
// its decimals; the digits are rounded half to even and strtod reads the decimal back correctly
// rounded.
double round_decimal_exact(double x, int ndigit) {
  if (ndigit >= max_decimals) return x;
  // "%.1074f" of DBL_MAX: 309 integer digits, the point and 1074 decimals.
  std::array<char, 310 + 1 + max_decimals + 1> buf;
  const int len = std::snprintf(buf.data(), buf.size(), "%.*f", max_decimals, std::fabs(x));
  std::string digits(buf.data(), std::size_t(len));
  const std::size_t point = digits.find('.');
  digits.erase(point, 1);
  const long long keep = static_cast<long long>(point) + ndigit;
  if (keep < 0) return std::copysign(0.0, x);
  std::string kept = digits.substr(0, std::size_t(keep));
  const char first_dropped = digits[std::size_t(keep)];
  const bool more_dropped =
      digits.find_first_not_of('0', std::size_t(keep) + 1) != std::string::npos;
  const bool odd = !kept.empty() && (kept.back() - '0') % 2 == 1;
  if (first_dropped > '5' || (first_dropped == '5' && (more_dropped || odd))) {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i - 1];
  }
  const std::string text = std::string(std::signbit(x) ? "-" : "") + (kept.empty() ? "0" : kept) +
                           "e" + std::to_string(-ndigit);
  const double r = std::strtod(text.c_str(), nullptr);
  if (std::isinf(r)) throw support::OverflowError("rounded value too large to represent");
  return r;
}

// ---- The module ----------------------------------------------------------------------------

void load(support::ModuleTable& t) {
  t.define_value("xlim_exp", xlim_exp);
  t.define_value("kF12", kF12);
  t.define_value("n_deg_coeffs", n_deg_coeffs);
  t.define_function<std::vector<double>(int)>("generate_sommerfeld_coeffs",
                                              &generate_sommerfeld_coeffs);
  t.define_value("_deg_coeffs", generate_sommerfeld_coeffs(n_deg_coeffs));
  t.define_function<double(double, int)>("_round_key", &_round_key);
  t.define_function<Array(const Array&)>("fermi_dirac_e_npvector", &fermi_dirac_e_npvector);
  t.define_function<OccupationSig>("fermi_dirac_e_if", &fermi_dirac_e_if);
  t.define_function<OccupationSig>("fermi_dirac_e", &fermi_dirac_e<double, double, double>);
  t.define_function<OccupationSig>("log_fermi_dirac_e", &log_fermi_dirac_e<double, double, double>);
  t.define_function<OccupationSig>("fermi_dirac_h", &fermi_dirac_h<double, double, double>);
  t.define_function<OccupationSig>("log_fermi_dirac_h", &log_fermi_dirac_h<double, double, double>);
  t.define_function<OccupationSig>("ionized_acceptor_frac",
                                   &ionized_acceptor_frac<double, double, double>);
  t.define_function<OccupationSig>("ionized_donor_frac",
                                   &ionized_donor_frac<double, double, double>);
  t.define_function<double(double, double)>("_DegenerateFermiDirac", &detail::DegenerateFermiDirac);
  t.define_function<double(double, double, double, int)>("_NonDegenerateFermiDirac",
                                                         &detail::NonDegenerateFermiDirac);
  t.define_function<double(double, double, double)>("_func_Fr_x2", &_func_Fr_x2);
  t.define_function<CoreSig>("_FermiIntegral_core", &detail::FermiIntegral_core);
  t.define("_FermiIntegral_cached",
           std::make_shared<support::LruMemo<CoreSig>>(
               support::make_function<CoreSig>(&detail::FermiIntegral_cached), memo_capacity));
  t.define_function<FastSig>("FermiIntegral_fast", &FermiIntegral_fast);
  t.define_function<HalfSig>("FermiIntegral_half", &FermiIntegral_half);
  t.define_function<HalfSig>("FermiIntegral_3half", &FermiIntegral_3half);
  t.define_function<DensitySig>("electron_density", static_cast<DensitySig*>(&electron_density));
  t.define_function<DensitySig>("hole_density", static_cast<DensitySig*>(&hole_density));
}

// The table and the entries the library itself reaches by name at every call.
struct Module {
  support::ModuleTable table{"lumofermi_integral"};
  const bool loaded = (load(table), true);
  support::Slot<CoreSig> cached = table.slot<CoreSig>("_FermiIntegral_cached");
  support::Slot<FastSig> fast = table.slot<FastSig>("FermiIntegral_fast");
  support::Slot<HalfSig> half = table.slot<HalfSig>("FermiIntegral_half");
  support::ValueSlot<double> kF12 = table.value_slot<double>("kF12");
  const std::vector<double>& deg_coeffs =
      static_cast<const support::Value<std::vector<double>>&>(*table.get("_deg_coeffs")).get();
};

Module& module() {
  static Module m;
  return m;
}

// N kF12 I_1/2(+-eta) for every element, in storage order (xt::xarray is row-major).
Array density_array(double N, const Array& eta, bool negate, double epsabs, double epsrel,
                    int limit) {
  if (eta.size() == 0) throw support::ValueError("Iteration of zero-sized operands is not enabled");
  const Module& m = module();
  Array out = Array::from_shape(eta.shape());
  for (std::size_t i = 0; i < eta.size(); ++i) {
    const double v = negate ? -eta.data()[i] : eta.data()[i];
    out.data()[i] = (N * *m.kF12) * m.half(v, epsabs, epsrel, limit);
  }
  return out;
}

}  // namespace

const std::vector<double>& _deg_coeffs = module().deg_coeffs;

support::ModuleTable& table() { return module().table; }

// ---- Core ----------------------------------------------------------------------------------

std::vector<double> generate_sommerfeld_coeffs(int n_terms) {
  std::vector<double> c;
  for (int m = 1; m <= n_terms; ++m)
    c.push_back((1.0 - std::pow(2.0, 1 - 2 * m)) * support::zeta(2.0 * m, 1.0));
  return c;
}

double _round_key(double x, int ndigit) {
  if (!std::isfinite(x)) return x;
  if (ndigit >= 0 && ndigit < int(exact_pow10.size())) {
    const double scale = exact_pow10[std::size_t(ndigit)];
    const double y = x * scale;
    // Below 2^52 the spacing of doubles is at most 1/2, so y - n is a multiple of it: when
    // |y - n| < 1/2 the product's rounding error (at most half that spacing) cannot carry the
    // exact x * scale past a half, and n is its nearest integer. Only an apparent tie needs
    // the exact product, y + fma(x, scale, -y). n / scale is then the correctly rounded
    // quotient of two exact doubles: the double nearest to the decimal n * 10^-ndigit.
    if (std::fabs(y) < 0x1p52) {
      double n = std::nearbyint(y);
      if (std::fabs(y - n) == 0.5) {
        const double error = std::fma(x, scale, -y);
        if (error != 0) n = std::floor(y) + (error > 0 ? 1.0 : 0.0);
      }
      return n / scale;
    }
  }
  return round_decimal_exact(x, ndigit);
}

namespace detail {

double DegenerateFermiDirac(double eta, double r) {
  const std::vector<double>& c = module().deg_coeffs;
  const double gi = py_div(py_pow(eta, r + 1.0), r + 1.0);
  double t = r;
  double gg = py_div(r, eta * eta);
  double gs = gg * c[0];
  t = t - 1.0;
  for (int k = 1; k < n_deg_coeffs; ++k) {
    gg = gg * py_div(t * (t - 1.0), eta * eta);
    gs = gs + gg * c[std::size_t(k)];
    t = t - 2.0;
  }
  return gi * (1.0 + (2.0 * (r + 1.0)) * gs);
}

double NonDegenerateFermiDirac(double eta, double r, double reltol, int max_terms) {
  if (eta < single_term_bound) return py_gamma(r + 1.0) * py_exp(eta);
  double s = 1.0;
  double total = 0.0;
  for (int pass = 0; pass < max_terms / 2; ++pass) {
    const double t1 = py_div(py_exp(s * eta), py_pow(s, r + 1.0));
    s = s + 1.0;
    const double t2 = py_div(py_exp(s * eta), py_pow(s, r + 1.0));
    s = s + 1.0;
    const double sub = t1 - t2;
    total = total + sub;
    // Absolute while |total| < 1, relative above.
    if (std::fabs(sub) < reltol * std::max(std::fabs(total), 1.0)) break;
  }
  return total * py_gamma(r + 1.0);
}

double FermiIntegral_core(double eta, double r, double epsabs, double epsrel, int limit) {
  if (eta >= deg_base + deg_slope * r) return DegenerateFermiDirac(eta, r);
  if (eta < nondeg_bound) return NonDegenerateFermiDirac(eta, r);
  const double lim = std::max((lim_base + lim_slope * r) + eta, panel_2);
  if (std::isnan(lim)) return lim;
  // The quadrature is C code: an error of the integrand is kept, the integrand reads 0 from
  // then on, and the error is raised once the quadrature has returned.
  std::exception_ptr failure;
  const auto integrand = [&failure, eta, r](double x) noexcept {
    if (failure) return 0.0;
    try {
      return fr_x2(x, eta, r);
    } catch (...) {
      failure = std::current_exception();
      return 0.0;
    }
  };
  // Each panel is a call site of its own, so a quadrature warning shows once per panel.
  const auto panel = [&](double a, double b,
                         std::source_location where = std::source_location::current()) {
    const double v = support::quad(integrand, a, b, epsabs, epsrel, limit, {}, where);
    if (failure) std::rethrow_exception(failure);
    return v;
  };
  double total = 0.0;
  total = total + panel(0.0, panel_1);
  total = total + panel(panel_1, panel_2);
  total = total + panel(panel_2, lim);
  return total;
}

double FermiIntegral_cached(double eta, double r, double epsabs, double epsrel, int limit) {
  return FermiIntegral_core(eta, r, epsabs, epsrel, limit);
}

}  // namespace detail

double _func_Fr_x2(double x, double eta, double r) { return fr_x2(x, eta, r); }

// ---- Front end -----------------------------------------------------------------------------

double FermiIntegral_fast(double eta, double r, double epsabs, double epsrel, int limit,
                          bool use_cache) {
  const double n = py_round_to_integer(r);
  if (py_isclose(r, n, order_rel_tol, order_abs_tol)) {
    if (n == -1) return support::expit(eta);
    // ln(1 + e^eta), the exponent kept non-positive.
    if (n == 0) return eta > 0 ? eta + std::log1p(std::exp(-eta)) : std::log1p(std::exp(eta));
    // -Li2(-e^eta), and its asymptote above dilog_bound. Li2 is taken at -e^eta itself: the
    // form spence(1 + e^eta) = Li2(-e^eta) loses e^eta against 1 (all of it below eta ~ -37,
    // where it returns -0.0 for I_1 ~ e^eta).
    if (n == 1) {
      if (eta > dilog_bound) return 0.5 * py_pow(eta, 2.0) + std::pow(std::numbers::pi, 2.0) / 6.0;
      return -dilog(-std::exp(eta));
    }
  }
  const double eta_key = _round_key(eta);
  const double r_key = _round_key(r);
  if (use_cache) return module().cached(eta_key, r_key, epsabs, epsrel, limit);
  return detail::FermiIntegral_core(eta_key, r_key, epsabs, epsrel, limit);
}

double FermiIntegral_half(double eta, double epsabs, double epsrel, int limit) {
  return module().fast(eta, 0.5, epsabs, epsrel, limit, true);
}

double FermiIntegral_3half(double eta, double epsabs, double epsrel, int limit) {
  return module().fast(eta, 1.5, epsabs, epsrel, limit, true);
}

// ---- Occupation ----------------------------------------------------------------------------

namespace detail {

double np_log(double g) {
  if (g == 0) support::warn("RuntimeWarning", "divide by zero encountered in log");
  if (g < 0) support::warn("RuntimeWarning", "invalid value encountered in log");
  return std::log(g);
}

void broadcast_failure(std::initializer_list<const Array*> arrays) {
  std::string shapes;
  for (const Array* a : arrays) {
    std::string s = "(";
    if (a) {
      for (std::size_t d : a->shape()) s += std::to_string(d) + ",";
      if (a->dimension() > 1) s.pop_back();
    }
    shapes += s + ") ";
  }
  throw support::ValueError("operands could not be broadcast together with shapes " + shapes);
}

}  // namespace detail

double fermi_dirac_e_if(double x, double eta, double g) {
  const double xe = x - eta;
  if (xe < -xlim_exp) return 1.0;
  if (xe > xlim_exp) return 0.0;
  return py_div(1.0, 1 + g * std::exp(xe));
}

Array fermi_dirac_e_npvector(const Array& x) {
  Array out = Array::from_shape(x.shape());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double v = x.data()[i];
    const double c = std::clamp(v, -xlim_exp, xlim_exp);  // NaN passes through, as in NumPy
    if (c > 0) {
      const double e = std::exp(-c);
      out.data()[i] = e / (1 + e);
    } else {
      out.data()[i] = 1 / (1 + std::exp(c));
    }
  }
  return out;
}

// ---- Densities -----------------------------------------------------------------------------

double electron_density(double Nc, double eta_c, double epsabs, double epsrel, int limit) {
  const Module& m = module();
  return (Nc * *m.kF12) * m.half(eta_c, epsabs, epsrel, limit);
}

Array electron_density(double Nc, const Array& eta_c, double epsabs, double epsrel, int limit) {
  return density_array(Nc, eta_c, false, epsabs, epsrel, limit);
}

double hole_density(double Nv, double eta_v, double epsabs, double epsrel, int limit) {
  const Module& m = module();
  return (Nv * *m.kF12) * m.half(-eta_v, epsabs, epsrel, limit);
}

Array hole_density(double Nv, const Array& eta_v, double epsabs, double epsrel, int limit) {
  return density_array(Nv, eta_v, true, epsabs, epsrel, limit);
}

}  // namespace lumofermi_integral
