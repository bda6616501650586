/*
 * Compares several implementations of the same integral by accuracy and by speed. A run parses its
 * arguments, loads each entry of MODULES (memo wrappers unbound first, then the callable fetched),
 * computes one reference value per eta, scores each callable against them, and only then times the
 * callables over repeated trials. Functions, errors and times share one index, the position in
 * MODULES, until summary_rows sorts its own rows by median. Results are printed first and written
 * to three CSV files last. The module tables are the shared state: rebinding a name in one changes
 * what later lookups in this process find.
 */
#include "Ne-T/Ostrel.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <new>
#include <set>

#include "Ne-T/Ne_T_Corvane3Vesk.hpp"
#include "Ne-T/Ne_T_Corvane3_8Vesk.hpp"
#include "Ne-T/Ne_T_pelmora.hpp"
#include "Ne-T/Ne_T_quillet5_5.hpp"
#include "Ne-T/Ne_T_sol.hpp"
#include "Ne-T/lumofermi_integral.hpp"
#include "support/cli/program.hpp"
#include "support/numeric/median.hpp"
#include "support/numeric/quad.hpp"
#include "support/numeric/special.hpp"
#include "support/runtime/errors.hpp"
#include "support/text/cformat.hpp"
#include "support/text/csv.hpp"
#include "support/text/join.hpp"
#include "support/text/os_error.hpp"

namespace Ostrel {

// The first member of each pair is the key load_function searches for and implementation_function
// branches on, as well as the name printed and written to the files, so a label changed here must
// change there too. The pointers are not const because disable_caches rebinds entries in these
// tables.
const ModuleList MODULES = {
    {"quillet5.5", &Ne_T_quillet5_5::table()},
    {"lumofermi", &lumofermi_integral::table()},
    {"pelmora", &Ne_T_pelmora::table()},
    {"Corvane3.8Vesk", &Ne_T_Corvane3_8Vesk::table()},
    {"Corvane3Vesk", &Ne_T_Corvane3Vesk::table()},
    {"sol", &Ne_T_sol::table()},
};

const double NORMALIZATION = std::tgamma(1.5);

namespace {

// The order at which the comparison calls the j-order functions, and the default order of
// Ne_T_sol's Fj, which the comparison leaves in place.
constexpr double half_order = 0.5;
constexpr double sol_default_order = 0.5;

// The reference quadrature: tolerances, subinterval limit, and the cut-off 100 above
// max(eta, 0), where the occupation is below e^-100.
constexpr double reference_tolerance = 1e-12;
constexpr int reference_limit = 500;
constexpr double reference_tail = 100.0;

constexpr const char* description =
    "添付6実装のF_{1/2}(eta)を比較する。元のプログラムは変更しない。";

// The entry `name` of `table` with the signature Sig, shared so that it outlives a rebinding.
template <class Sig>
std::shared_ptr<const support::Function<Sig>> fetch(const support::ModuleTable& table,
                                                    std::string_view name) {
  table.function<Sig>(name);  // a missing entry or another signature: ValueError naming it
  // The static cast is valid only because the line above has already checked the signature;
  // without that check, a function of another type would be called through the wrong type.
  return std::static_pointer_cast<const support::Function<Sig>>(table.get(name));
}

// Python's time.perf_counter(): a monotonic clock in seconds.
double perf_counter() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// pathlib's mkdir(parents=True, exist_ok=True): a folder that exists is no error, whatever
// mkdir said about it.
void make_folders(const std::filesystem::path& dir) {
  // Creating first and examining the error afterwards leaves no gap between a test for existence
  // and the creation. For "a/b/c" with only "a" present, the first mkdir fails with ENOENT, the
  // recursion makes "a/b", and the second mkdir makes "a/b/c".
  if (::mkdir(dir.c_str(), 0777) == 0) return;
  int error_number = errno;
  if (error_number == ENOENT) {
    std::filesystem::path parent = dir.parent_path();
    // A single relative component such as "out" has an empty parent, which means the current
    // folder. The comparison below ends the recursion where a path is its own parent, as for "/"
    // or ".".
    if (parent.empty()) parent = ".";
    if (parent == dir) support::throw_os_error(error_number, dir.string());
    make_folders(parent);
    if (::mkdir(dir.c_str(), 0777) == 0) return;
    error_number = errno;
  }
  // An existing folder is accepted here, while an ordinary file of that name is not. The
  // error_code overload keeps is_directory from throwing, so the error reported is the one mkdir
  // gave.
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) support::throw_os_error(error_number, dir.string());
}

// One implementation at one eta, a row of the "values" file. The eta stays the parsed Number;
// calculations take its to_double().
struct AccuracyRecord {
  std::string implementation;
  support::Number eta;
  double value;
  double reference;
  double relative_error;
};

using Functions = std::vector<std::pair<std::string, ImplementationFunction>>;

// The three data sets, each a header row and its records.
void write_csv_files(const Args& args, const Functions& functions,
                     const std::vector<SummaryRow>& rows,
                     const std::vector<AccuracyRecord>& accuracy,
                     const std::vector<std::vector<double>>& times) {
  // The first member is the file name's suffix and the second its rows, header first. The field
  // order in each push_back below must follow its header, since nothing else ties a value to its
  // column.
  std::vector<std::pair<std::string, std::vector<support::CsvRow>>> sets(3);
  sets[0].first = "timing";
  sets[0].second.push_back({"implementation", "count", "repeat", "median_seconds", "min_seconds",
                            "us_per_call", "max_relative_error"});
  for (const SummaryRow& r : rows)
    sets[0].second.push_back({r.implementation, r.count, r.repeat, r.median_seconds, r.min_seconds,
                              r.us_per_call, r.max_relative_error});
  sets[1].first = "values";
  sets[1].second.push_back({"implementation", "eta", "value", "reference", "relative_error"});
  for (const AccuracyRecord& a : accuracy)
    sets[1].second.push_back({a.implementation, a.eta, a.value, a.reference, a.relative_error});
  sets[2].first = "trials";
  sets[2].second.push_back({"implementation", "trial", "seconds"});
  // times[i] gains one entry per trial, in trial order, so index t is trial t + 1, the same number
  // the progress lines show.
  for (std::size_t i = 0; i < functions.size(); ++i)
    for (std::size_t t = 0; t < times[i].size(); ++t)
      sets[2].second.push_back({functions[i].first, std::int64_t(t + 1), times[i][t]});

  // The files start with a byte order mark and end their lines with CR LF; a reader has to skip
  // the mark or it becomes part of the first column name.
  const support::CsvWriter writer(
      {.byte_order_mark = true, .line_end = support::CsvWriter::LineEnd::crlf});
  for (const auto& [suffix, records] : sets) {
    const std::filesystem::path path = csv_path(args.output, suffix);
    // With the default output the path is "Ostrel_timing.csv", which has no parent, so the folder
    // checked is ".".
    make_folders(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
    writer.write(path, records);
    support::print_line("Saved: " + path.string());
  }
}

}  // namespace

// ---- Registry and cache disabling ----------------------------------------------------------

ImplementationFunction lumofermi_adapter(std::shared_ptr<const HalfIntegral> held) {
  // Default arguments do not belong to a function type, so a call through the held object must
  // pass all four values explicitly.
  return [held = std::move(held)](double eta) {
    return (*held)(eta, lumofermi_integral::default_epsabs, lumofermi_integral::default_epsrel,
                   lumofermi_integral::default_limit) /
           NORMALIZATION;
  };
}

ImplementationFunction Corvane3Vesk_adapter(std::shared_ptr<const OneArgument> held) {
  return [held = std::move(held)](double eta) { return (*held)(eta) / NORMALIZATION; };
}

ImplementationFunction j_half_adapter(std::shared_ptr<const OrderAndEta> held) {
  return [held = std::move(held)](double eta) { return (*held)(half_order, eta); };
}

std::vector<std::string> disable_caches(support::ModuleTable& table) {
  std::vector<std::pair<std::string, std::shared_ptr<support::Object>>> snapshot;
  // The copied pointers also keep each wrapper alive after its name is rebound, and the loop below
  // does not walk the table's entries while changing them.
  for (const support::Entry& e : table.entries()) snapshot.emplace_back(e.name, e.object);
  std::vector<std::string> disabled;
  for (const auto& [name, object] : snapshot) {
    // An entry already replaced by its innermost function has no wrapped object and fails this
    // test, so a second pass over the same table changes nothing and returns an empty list.
    if (!object || !object->callable() || !object->cache_clear || !object->wrapped) continue;
    object->cache_clear();
    std::shared_ptr<support::Object> inner = object;
    // The set starts with the outer wrapper, so a chain A -> B -> A is caught when A is inserted
    // the second time; without it the walk would never end.
    std::set<const support::Object*> seen = {inner.get()};
    while (inner->wrapped) {
      inner = inner->wrapped;
      if (!seen.insert(inner.get()).second)
        throw support::ValueError("wrapper loop when unwrapping " + table.name() + "." + name);
    }
    // Replacing the table entry also reaches callers that look the name up at each call:
    // lumofermi's FermiIntegral_half gets to _FermiIntegral_cached that way, so it needs no change
    // itself.
    table.rebind(name, inner);
    disabled.push_back(name);
  }
  return disabled;
}

ImplementationFunction implementation_function(const std::string& label,
                                               const support::ModuleTable& table) {
  if (label == "lumofermi")
    return lumofermi_adapter(fetch<HalfIntegral::Signature>(table, "FermiIntegral_half"));
  if (label == "quillet5.5") {
    auto f = fetch<OneArgument::Signature>(table, "fd_half");
    return [f = std::move(f)](double eta) { return (*f)(eta); };
  }
  if (label == "Corvane3Vesk")
    return Corvane3Vesk_adapter(fetch<OneArgument::Signature>(table, "Fj"));
  if (label == "sol") {
    auto f = fetch<OrderAndEta::Signature>(table, "Fj");
    // This Fj takes eta first and the order second, the reverse of j_half_adapter. Both have the
    // type double(double, double), so the signature check cannot notice swapped arguments.
    return [f = std::move(f)](double eta) { return (*f)(eta, sol_default_order); };
  }
  // Of the labels in MODULES, "pelmora" and "Corvane3.8Vesk" end here. Their results are used as
  // returned, without division by NORMALIZATION. A misspelt label would also arrive here if
  // load_function did not reject it first.
  return j_half_adapter(fetch<OrderAndEta::Signature>(table, "Fj"));
}

std::pair<ImplementationFunction, std::vector<std::string>> load_function(
    const std::string& label) {
  const auto it = std::find_if(MODULES.begin(), MODULES.end(),
                               [&label](const auto& m) { return m.first == label; });
  if (it == MODULES.end()) throw support::ValueError("no implementation labelled '" + label + "'");
  // Caches must be disabled before the function is fetched: the callable holds the object bound at
  // that moment, so a memo wrapper fetched earlier would go on answering from its cache.
  std::vector<std::string> disabled = disable_caches(*it->second);
  return {implementation_function(label, *it->second), std::move(disabled)};
}

// ---- Reference -----------------------------------------------------------------------------

double reference(double eta) {
  // x = t^2: sqrt(x) dx = 2 t^2 dt. For eta < 0, expit(eta - x) = e^eta e^-x expit(x - eta)
  // keeps the integrand of order one however negative eta is.
  const bool negative = eta < 0;
  // With the factor outside, the absolute tolerance applies to an integral of order one. At eta =
  // -100 the factor is about 3.7e-44, and an integral left that small would meet a tolerance of
  // 1e-12 even if computed as zero.
  const double scale = negative ? std::exp(eta) : 1.0;
  const auto integrand = [eta, negative](double t) {
    const double x = t * t;
    const double f = negative ? std::exp(-x) * support::expit(x - eta) : support::expit(eta - x);
    return ((2 * t) * t) * f;
  };
  // Cut at the step of the occupation (t = sqrt(eta)) and at the tail; equal points merge.
  const double m = std::max(eta, 0.0);
  // For eta = 100 the cuts are 0, 10 and about 14.14, giving two panels. For eta = -3, m is 0, the
  // first square root repeats the starting 0 and is dropped, and the single panel [0, 10] remains.
  std::vector<double> cuts = {0.0};
  for (double c : {std::sqrt(m), std::sqrt(m + reference_tail)})
    if (std::find(cuts.begin(), cuts.end(), c) == cuts.end()) cuts.push_back(c);
  std::sort(cuts.begin(), cuts.end());
  double sum = 0;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
    sum += support::quad(integrand, cuts[i], cuts[i + 1], reference_tolerance, reference_tolerance,
                         reference_limit);
  // At eta = 0 the sum is about 0.6781 and the result about 0.7651.
  return (scale * sum) / NORMALIZATION;
}

// ---- Command line --------------------------------------------------------------------------

const support::Conversion positive_int("positive_int", [](std::string_view text) {
  const std::int64_t v = support::parse_int(text);
  if (v < 1) throw support::ArgumentTypeError("1以上を指定してください");
  return support::ArgValue(v);
});

support::ArgumentParser make_parser(const std::string& prog) {
  support::ArgumentParser parser(prog, description);
  parser.add_argument("-n", "--count")
      .type(positive_int)
      .default_value(1000)
      .help("各実装・各試行の総計算回数 (default: 1000)");
  parser.add_argument("--repeat")
      .type(positive_int)
      .default_value(3)
      .help("試行数。代表値は中央値 (default: 3)");
  // Requiring at least one value keeps args.eta from being empty, which call_sequence needs for
  // its modulo and max_relative_error for its first element.
  parser.add_argument("--eta")
      .nargs(support::Nargs::one_or_more)
      .type(support::Conversion::real())
      .default_value(support::ArgValue::list({-10, -3, -1, -0.1, 0, 1, 5, 19.9, 20, 50, 100}))
      .help("順番に循環させるetaのリスト");
  parser.add_argument("--output")
      .type(support::Conversion::path())
      .default_value(support::ArgValue::path("Ostrel"));
  return parser;
}

Args initialize(const support::ProgramArgs& program) {
  const support::ArgumentParser parser = make_parser(program.prog);
  const support::ParsedArgs parsed = parser.parse_args(program.args);
  Args args{parsed["count"].as_int(), parsed["repeat"].as_int(), parsed["eta"].numbers(),
            parsed["output"]};
  for (const support::Number& eta : args.eta)
    if (!std::isfinite(eta.to_double())) parser.error("etaは有限値を指定してください");
  // This guarantees that each listed eta occurs in the timed sequence at least once; with the 11
  // default etas, a count of 10 is refused.
  if (args.count < std::int64_t(args.eta.size()))
    parser.error("countはetaの個数以上にしてください");
  return args;
}

std::vector<double> call_sequence(std::span<const support::Number> eta, std::int64_t count) {
  std::vector<double> inputs;
  // A count beyond what a vector can hold is out of memory, as for any other too large count.
  if (std::uint64_t(count) > inputs.max_size()) throw std::bad_alloc();
  inputs.reserve(std::size_t(count));
  // With 11 etas and a count of 1000 there are 90 full cycles and 10 more values, so the first ten
  // etas occur 91 times and the last 90 times. The list must not be empty.
  for (std::int64_t i = 0; i < count; ++i)
    inputs.push_back(eta[std::size_t(i) % eta.size()].to_double());
  return inputs;
}

// ---- Statistics and the printed table ------------------------------------------------------

double relative_error(double value, double ref) {
  // Tested before ref, so a NaN result counts as an infinite error. Left as NaN, it would vanish
  // from the maximum, because a comparison with NaN is false.
  if (!std::isfinite(value)) return INFINITY;
  if (ref == 0) return NAN;
  return std::fabs(value - ref) / std::fabs(ref);
}

double max_relative_error(std::span<const double> errors) {
  if (errors.empty()) throw support::ValueError("max() arg is an empty sequence");
  double m = errors.front();
  // {0.1, NaN, 0.3} gives 0.3, while {NaN, 0.3} gives NaN.
  for (double e : errors.subspan(1))
    if (e > m) m = e;
  return m;
}

std::vector<SummaryRow> summary_rows(const std::vector<std::string>& labels,
                                     const std::vector<std::vector<double>>& times,
                                     const std::vector<std::vector<double>>& errors,
                                     std::int64_t count, std::int64_t repeat) {
  std::vector<SummaryRow> rows;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const double med = support::median(times[i]);
    // Dereferencing min_element needs at least one time per label, which a repeat of 1 or more
    // provides. A median of 0.002 s over 1000 calls gives 2 us per call.
    rows.push_back({labels[i], count, repeat, med, *std::ranges::min_element(times[i]),
                    (med / double(count)) * 1000000.0, max_relative_error(errors[i])});
  }
  std::ranges::stable_sort(rows, {}, &SummaryRow::median_seconds);
  return rows;
}

std::string trial_line(std::int64_t trial, std::int64_t repeat, const std::string& label,
                       double seconds) {
  // The casts match %lld on platforms where std::int64_t is long rather than long long.
  return support::cformat("trial %lld/%lld: %-16s %.6f s", static_cast<long long>(trial),
                          static_cast<long long>(repeat), label.c_str(), seconds);
}

std::string summary_header() {
  return support::cformat("%-16s %12s %12s %14s", "implementation", "median(s)", "us/call",
                          "max rel.err");
}

// The widths 16, 12, 12 and 14 repeat those of summary_header; change both together or the columns
// drift apart.
std::string summary_line(const SummaryRow& row) {
  return support::cformat("%-16s %12.6f %12.3f %14.3e", row.implementation.c_str(),
                          row.median_seconds, row.us_per_call, row.max_relative_error);
}

std::filesystem::path csv_path(const support::ArgValue& output, const std::string& suffix) {
  const std::string& text = output.as_text();
  // The suffix is added to the text itself, so a dot in the name is not taken for an extension:
  // "out/run.v1" with "timing" becomes "out/run.v1_timing.csv". For "out/" name_at equals the
  // length, 4, and the path is refused, as is an empty text.
  const std::size_t slash = text.rfind('/');
  const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  if (text == "." || name_at == text.size())
    throw support::ValueError(output.repr() + " has an empty name");
  return std::filesystem::path(text + "_" + suffix + ".csv");
}

// ---- The run -------------------------------------------------------------------------------

void main(const support::ProgramArgs& program) {
  const Args args = initialize(program);
  const std::vector<double> inputs = call_sequence(args.eta, args.count);

  Functions functions;
  for (const auto& [label, module] : MODULES) {
    auto [callable, disabled] = load_function(label);
    functions.emplace_back(label, std::move(callable));
    support::print_line(label + ": cache disabled: " +
                        (disabled.empty() ? "none found" : support::join(disabled, ", ")));
  }

  // refs[j] belongs to args.eta[j], the pairing the scoring loop relies on. Each reference is
  // computed once and shared by the implementations.
  std::vector<double> refs;
  for (const support::Number& eta : args.eta) refs.push_back(reference(eta.to_double()));

  std::vector<std::vector<double>> errors(functions.size());
  std::vector<AccuracyRecord> accuracy;
  for (std::size_t i = 0; i < functions.size(); ++i) {
    const auto& [label, f] = functions[i];
    for (std::size_t j = 0; j < args.eta.size(); ++j) {
      // Scoring calls each implementation before any clock starts, so work it does only on its
      // first call falls outside the trials.
      const double value = f(args.eta[j].to_double());
      const double relative = relative_error(value, refs[j]);
      errors[i].push_back(relative);
      accuracy.push_back({label, args.eta[j], value, refs[j], relative});
    }
  }

  std::vector<std::vector<double>> times(functions.size());
  const std::size_t n = functions.size();
  for (std::int64_t trial = 0; trial < args.repeat; ++trial) {
    // The starting function moves on by one each trial: with six, trial 0 runs 0 to 5 and trial 1
    // runs 1, 2, 3, 4, 5, 0. No function thus keeps the first or last place when there are several
    // trials.
    const std::size_t offset = std::size_t(trial) % n;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = (offset + k) % n;
      const ImplementationFunction& f = functions[i].second;
      const double start = perf_counter();
      // The results are dropped, and the time includes the loop and the std::function call, which
      // are common to the implementations. The inputs were built beforehand, so their conversion
      // is not timed.
      for (double eta : inputs) f(eta);
      const double elapsed = perf_counter() - start;
      // Stored under i, not k, so the rotated running order does not mix up the functions' times.
      times[i].push_back(elapsed);
      support::print_line(trial_line(trial + 1, args.repeat, functions[i].first, elapsed));
    }
  }

  std::vector<std::string> labels;
  for (const auto& [label, f] : functions) labels.push_back(label);
  // The rows come back sorted by median, so from here on a row's index no longer matches
  // functions, times or errors; use its implementation name instead.
  const std::vector<SummaryRow> rows = summary_rows(labels, times, errors, args.count, args.repeat);

  support::print_line("");
  support::print_line("Normalized F_1/2; count = calls per implementation per trial");
  support::print_line(summary_header());
  for (const SummaryRow& row : rows) support::print_line(summary_line(row));

  write_csv_files(args, functions, rows, accuracy, times);
}

}  // namespace Ostrel
