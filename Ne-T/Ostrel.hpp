#pragma once
// The comparison benchmark of the six F_1/2(eta) implementations: each module's memo caches are
// switched off (without changing its code: the entries are rebound in its table), every
// implementation is scored against an independent reference and timed over rotated trials, the
// summary is printed sorted by median time and three CSV files are written.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "support/cli/argparse.hpp"
#include "support/cli/program.hpp"
#include "support/runtime/module_table.hpp"
#include "support/text/number.hpp"

namespace Ostrel {

// One eta in, the normalized F_1/2(eta) out.
using ImplementationFunction = std::function<double(double)>;

// Label to implementation module, in the order of loading, preparation, scoring, the first
// trial and the unsorted summary.
using ModuleList = std::vector<std::pair<std::string, support::ModuleTable*>>;
extern const ModuleList MODULES;

// Gamma(3/2) = sqrt(pi)/2 by the gamma function: 0x1.c5bf891b4ef6bp-1, the double nearest to
// it (sqrt(pi)/2 in double arithmetic is one ulp lower). Turns I_1/2 into F_1/2.
extern const double NORMALIZATION;

using HalfIntegral = support::Function<double(double, double, double, int)>;
using OneArgument = support::Function<double(double)>;
using OrderAndEta = support::Function<double(double, double)>;

// The adapters hold the entry fetched when they were made, whatever the table holds later.
// held(eta) / NORMALIZATION, the library's tolerances left at their defaults.
ImplementationFunction lumofermi_adapter(std::shared_ptr<const HalfIntegral> held);
// held(eta) / NORMALIZATION.
ImplementationFunction Corvane3Vesk_adapter(std::shared_ptr<const OneArgument> held);
// held(0.5, eta): the order first.
ImplementationFunction j_half_adapter(std::shared_ptr<const OrderAndEta> held);

// Every memoizing wrapper of the table (callable, with cache_clear and a wrapped function),
// found on a snapshot taken before anything changes: its cache is cleared once and its name
// rebound to the innermost wrapped function. Returns the names replaced, in table order.
// A chain of wrappers that loops is a ValueError.
std::vector<std::string> disable_caches(support::ModuleTable& table);

// The label's ImplementationFunction over its module's entry (fetched now): "lumofermi" and
// "Corvane3Vesk" through their adapters, "quillet5.5" fd_half and "sol" Fj themselves, any other
// label j_half_adapter over Fj. A missing entry or another signature is a ValueError naming it.
ImplementationFunction implementation_function(const std::string& label,
                                               const support::ModuleTable& table);

// Prepares one label of MODULES: its caches disabled, then its callable. Returns the callable
// and the names replaced. A label not in MODULES is a ValueError.
std::pair<ImplementationFunction, std::vector<std::string>> load_function(const std::string& label);

// F_1/2(eta) by adaptive quadrature in x = t^2 to 1e-12, cut off at x = max(eta, 0) + 100, with
// e^eta taken out of the integrand for eta < 0 (0 below eta ~ -745).
double reference(double eta);

// The command line. `positive_int` reads an integer and refuses values below 1.
extern const support::Conversion positive_int;
support::ArgumentParser make_parser(const std::string& prog);

struct Args {
  std::int64_t count = 1000;
  std::int64_t repeat = 3;
  std::vector<support::Number> eta;
  support::ArgValue output;  // a path
};

// Parses and checks the command line (finite etas, count >= the number of etas); every
// refusal is the parser's error exit.
Args initialize(const support::ProgramArgs& program);

// `count` etas taken cyclically from `eta`.
std::vector<double> call_sequence(std::span<const support::Number> eta, std::int64_t count);

// |value - ref| / |ref|; NaN for ref = 0; +inf for a value that is not finite.
double relative_error(double value, double ref);
// The running maximum from the first value, replaced only by a strictly greater one (a NaN in
// first place stays).
double max_relative_error(std::span<const double> errors);

struct SummaryRow {
  std::string implementation;
  std::int64_t count;
  std::int64_t repeat;
  double median_seconds;
  double min_seconds;
  double us_per_call;
  double max_relative_error;
};

// One row per label (times[i] and errors[i] belong to labels[i]), sorted by median time; rows
// with equal medians keep their order.
std::vector<SummaryRow> summary_rows(const std::vector<std::string>& labels,
                                     const std::vector<std::vector<double>>& times,
                                     const std::vector<std::vector<double>>& errors,
                                     std::int64_t count, std::int64_t repeat);

// The printed table (lines without their line end).
std::string trial_line(std::int64_t trial, std::int64_t repeat, const std::string& label,
                       double seconds);
std::string summary_header();
std::string summary_line(const SummaryRow& row);

// `output` with its last component extended by "_<suffix>.csv"; a path without a last
// component (".", "/") is a ValueError.
std::filesystem::path csv_path(const support::ArgValue& output, const std::string& suffix);

// The whole run.
void main(const support::ProgramArgs& program);

}  // namespace Ostrel
