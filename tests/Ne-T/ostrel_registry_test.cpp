// The comparison's preparation (the walk over a module table, the adapters), its reference,
// its statistics and its printed lines, on small tables of the tests' own.
#include <gsl/gsl_sf_fermi_dirac.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Ne-T/Ostrel.hpp"
#include "Ne-T/lumofermi_integral.hpp"
#include "support/runtime/errors.hpp"
#include "support/runtime/lru_memo.hpp"
#include "tests/common/argparse_replay.hpp"
#include "tests/common/expect_throw.hpp"
#include "tests/common/scoped_env.hpp"

namespace {

using Sig = double(double);

// A callable entry that counts its cache_clear calls and may wrap another object.
std::shared_ptr<support::Function<Sig>> wrapper(int& clears, std::shared_ptr<support::Object> inner,
                                                double value) {
  // The function ignores its argument and returns a fixed number, so the result of a call tells
  // which layer of a chain answered.
  auto w = support::make_function<Sig>([value](double) { return value; });
  // Holds the caller's counter by reference, so the counter must still exist whenever cache_clear
  // is called.
  w->cache_clear = [&clears] { ++clears; };
  // A null inner object gives an entry that can clear a cache but wraps nothing, which
  // LeavesEntriesThatAreNotWrappers and the loop test rely on.
  w->wrapped = std::move(inner);
  return w;
}

double call(const support::ModuleTable& t, const std::string& name) {
  // The argument is arbitrary, since these tests' functions return constants; what matters is the
  // entry the table holds at this moment.
  return t.function<Sig>(name)(0.0);
}

TEST(OstrelWalk, ReplacesEveryWrapperByItsInnermostFunction) {
  support::ModuleTable t("m");
  int outer_clears = 0, middle_clears = 0, second_clears = 0;
  auto inner = support::make_function<Sig>([](double) { return 1.0; });
  t.define_value("c", 2.0);
  // A chain of two wrappers: the outer one answers 3, the middle one 2 and the innermost function
  // 1, so a walk that stopped one step early would show as 2.
  t.define("deep", wrapper(outer_clears, wrapper(middle_clears, inner, 2.0), 3.0));
  t.define_function<Sig>("plain", [](double) { return 4.0; });
  t.define("second",
           wrapper(second_clears, support::make_function<Sig>([](double) { return 5.0; }), 6.0));
  // Only the replaced entries are reported; the plain value "c" and the unwrapped function "plain"
  // stay out of the list.
  EXPECT_EQ(Ostrel::disable_caches(t), (std::vector<std::string>{"deep", "second"}));
  // Compares pointers: the table now holds the innermost object itself, not a new function around
  // it.
  EXPECT_EQ(t.get("deep"), inner);
  EXPECT_EQ(call(t, "deep"), 1.0);
  EXPECT_EQ(call(t, "second"), 5.0);
  EXPECT_EQ(outer_clears, 1);  // only the outermost cache is cleared
  EXPECT_EQ(middle_clears, 0);
  EXPECT_EQ(second_clears, 1);
  // A second preparation finds nothing.
  EXPECT_TRUE(Ostrel::disable_caches(t).empty());
  // Still 1, because the first walk put the bare function in the table and the outer wrapper can
  // no longer be reached from it.
  EXPECT_EQ(outer_clears, 1);
}

TEST(OstrelWalk, LeavesEntriesThatAreNotWrappers) {
  support::ModuleTable t("m");
  int clears = 0;
  auto target = support::make_function<Sig>([](double) { return 1.0; });
  // Each of the three entries lacks one thing the walk requires: this one has cache_clear and
  // wrapped but cannot be called, "only_clear" wraps nothing, and "only_wrapped" has no
  // cache_clear.
  auto value = std::make_shared<support::Value<double>>(7.0);  // not callable
  value->cache_clear = [&clears] { ++clears; };
  value->wrapped = target;
  t.define("value", value);
  t.define("only_clear", wrapper(clears, nullptr, 2.0));
  auto only_wrapped = support::make_function<Sig>([](double) { return 3.0; });
  only_wrapped->wrapped = target;
  t.define("only_wrapped", only_wrapped);
  EXPECT_TRUE(Ostrel::disable_caches(t).empty());
  // One counter serves both entries that have a cache_clear, so zero shows that neither was
  // touched.
  EXPECT_EQ(clears, 0);
  EXPECT_EQ(t.get("value"), value);
  EXPECT_EQ(call(t, "only_wrapped"), 3.0);
}

TEST(OstrelWalk, AWrapperLoopIsAnError) {
  support::ModuleTable t("m");
  int clears = 0;
  auto a = wrapper(clears, nullptr, 1.0);
  auto b = wrapper(clears, a, 2.0);
  // Now a wraps b and b wraps a, so following wrapped would never reach an innermost function; the
  // walk has to notice this and throw.
  a->wrapped = b;
  t.define("loop", a);
  EXPECT_THROW(Ostrel::disable_caches(t), support::ValueError);
  a->wrapped = nullptr;  // break the cycle of shared pointers
}

// What each label's callable calls, on a table holding the entries of every label.
TEST(OstrelAdapters, CallTheEntryTheyFetchedWithTheirArguments) {
  support::ModuleTable t("m");
  // The entry takes four arguments while the adapter's callable takes only eta, so the adapter
  // must supply the library's defaults for the rest. The checks in the body run when the callable
  // below is called.
  t.define_function<double(double, double, double, int)>(
      "FermiIntegral_half", [](double eta, double epsabs, double epsrel, int limit) {
        EXPECT_EQ(epsabs, lumofermi_integral::default_epsabs);
        EXPECT_EQ(epsrel, lumofermi_integral::default_epsrel);
        EXPECT_EQ(limit, lumofermi_integral::default_limit);
        return 2 * eta;
      });
  t.define_function<Sig>("fd_half", [](double eta) { return eta + 1; });
  // Weights its arguments unequally so that their order shows: Fj(4, 0.5) is 40.5 and Fj(0.5, 4)
  // is 9.
  t.define_function<double(double, double)>("Fj", [](double a, double b) { return 10 * a + b; });
  // A second table is needed because Corvane3Vesk fetches "Fj" as a function of eta alone, while
  // the table above holds that name with two arguments.
  support::ModuleTable one("one");
  one.define_function<Sig>("Fj", [](double eta) { return 3 * eta; });

  const double n = Ostrel::NORMALIZATION;
  // The entry returns 2 * 4 = 8 and the adapter divides by NORMALIZATION. Corvane3Vesk is divided
  // likewise, whereas the results of quillet5.5, sol and pelmora pass through unchanged.
  EXPECT_EQ(Ostrel::implementation_function("lumofermi", t)(4.0), 8.0 / n);
  EXPECT_EQ(Ostrel::implementation_function("quillet5.5", t)(4.0), 5.0);
  EXPECT_EQ(Ostrel::implementation_function("sol", t)(4.0), 40.5);     // Fj(eta, 0.5)
  EXPECT_EQ(Ostrel::implementation_function("pelmora", t)(4.0), 9.0);  // Fj(0.5, eta)
  // A label with no rule of its own falls back to Fj(0.5, eta). That leniency belongs to the
  // adapter; load_function refuses an unknown label, as the end of this test shows.
  EXPECT_EQ(Ostrel::implementation_function("any other", t)(4.0), 9.0);
  EXPECT_EQ(Ostrel::implementation_function("Corvane3Vesk", one)(4.0), 12.0 / n);

  // The callable keeps the entry it fetched; a missing entry or another signature is an error.
  const Ostrel::ImplementationFunction f = Ostrel::implementation_function("Corvane3Vesk", one);
  // Rebinding after the fetch must not reach f, which would then return 0. It also means caches
  // have to be disabled before a callable is made, not after.
  one.rebind("Fj", support::make_function<Sig>([](double) { return 0.0; }));
  EXPECT_EQ(f(4.0), 12.0 / n);
  EXPECT_THROW(Ostrel::implementation_function("lumofermi", one), support::ValueError);
  // "Fj" exists in this table but takes one argument, so this is the signature error, while
  // lumofermi above fails on a missing name.
  EXPECT_THROW(Ostrel::implementation_function("sol", one), support::ValueError);
  EXPECT_THROW(Ostrel::load_function("unknown"), support::ValueError);
}

TEST(OstrelAdapters, NormalizationIsGammaOfThreeHalves) {
  EXPECT_EQ(Ostrel::NORMALIZATION, 0x1.c5bf891b4ef6bp-1);
  // Equal in mathematics but not in double arithmetic, so replacing the constant by this
  // expression would change results that are compared exactly.
  EXPECT_NE(Ostrel::NORMALIZATION, std::sqrt(std::numbers::pi) / 2);
}

// The real library: its memo is found and switched off, so repeated calls are computed again.
TEST(OstrelPreparation, SwitchesTheLibraryMemoOff) {
  // A reference to the library's own table, shared by the whole process, so what load_function
  // changes in it lasts beyond this test until it is put back.
  support::ModuleTable& t = lumofermi_integral::table();
  // Keeps the memo alive once the table drops it, which keeps the raw pointer taken below valid
  // and allows the entry to be restored.
  const std::shared_ptr<support::Object> memo = t.get("_FermiIntegral_cached");
  auto* lru =
      dynamic_cast<support::LruMemo<double(double, double, double, double, int)>*>(memo.get());
  ASSERT_NE(lru, nullptr);
  // Called before the memo is switched off, so that it has a result to hold and the size of 0
  // checked below means it was cleared.
  lumofermi_integral::FermiIntegral_half(2.5);
  auto [f, disabled] = Ostrel::load_function("lumofermi");
  EXPECT_EQ(disabled, (std::vector<std::string>{"_FermiIntegral_cached"}));
  EXPECT_EQ(lru->size(), 0u);
  const double v = f(2.5);
  EXPECT_EQ(f(2.5), v);
  // Two calls at the same eta left nothing in the memo, so both went past it to the computation.
  EXPECT_EQ(lru->size(), 0u);
  EXPECT_NEAR(v, gsl_sf_fermi_dirac_half(2.5), 1e-9);
  EXPECT_TRUE(Ostrel::load_function("lumofermi").second.empty());
  // Puts the memo back for whatever runs later in this process. The ASSERT above can leave early
  // only before the table has been changed.
  t.rebind("_FermiIntegral_cached", memo);
}

TEST(OstrelReference, AgreesWithGslAndVanishesBelowTheExponentRange) {
  for (double eta : {-10.0, -3.0, -0.1, 0.0, 1.0, 19.9, 20.0, 100.0}) {
    const double expected = gsl_sf_fermi_dirac_half(eta);
    // The tolerance scales with the value, because the results run from about 4.5e-5 at eta -10 to
    // several hundred at eta 100.
    EXPECT_NEAR(Ostrel::reference(eta), expected, 1e-12 * expected) << eta;
  }
  // Far below zero the normalized integral approaches exp(eta). The next term is smaller by
  // exp(-10) / 2^1.5, about 1.6e-5, which fits within 1e-4.
  EXPECT_NEAR(Ostrel::reference(-10.0) / std::exp(-10.0), 1.0, 1e-4);
  // exp(-1000) is far below the smallest double, so the result is exactly zero; this is the zero
  // reference behind the nan errors in the program's table.
  EXPECT_EQ(Ostrel::reference(-1000.0), 0.0);
  EXPECT_EQ(Ostrel::reference(-0.0), Ostrel::reference(0.0));
}

TEST(OstrelInputs, CallSequenceCyclesThroughTheEtas) {
  const std::vector<support::Number> eta = {-10, 0.5, 3};
  EXPECT_EQ(Ostrel::call_sequence(eta, 3), (std::vector<double>{-10, 0.5, 3}));
  // Seven calls over three etas make two full rounds and one more call, which starts again at -10.
  // The sequence may end in the middle of a round.
  EXPECT_EQ(Ostrel::call_sequence(eta, 7), (std::vector<double>{-10, 0.5, 3, -10, 0.5, 3, -10}));
}

TEST(OstrelStatistics, RelativeErrorsAndTheirMaximum) {
  EXPECT_DOUBLE_EQ(Ostrel::relative_error(1.5, 1.0), 0.5);
  // A zero reference gives NaN even though the difference is not zero, where a plain division
  // would give infinity.
  EXPECT_TRUE(std::isnan(Ostrel::relative_error(1e-300, 0.0)));
  // A value that is not finite is judged before the zero reference, so this is infinity and not
  // the NaN of the line above.
  EXPECT_EQ(Ostrel::relative_error(NAN, 0.0), INFINITY);
  EXPECT_EQ(Ostrel::relative_error(NAN, 1.0), INFINITY);
  EXPECT_EQ(Ostrel::relative_error(-INFINITY, 1.0), INFINITY);

  struct Case {
    std::vector<double> errors;
    double expected;
  };
  // The results follow from keeping the first error and replacing it only by a greater one, since
  // comparisons with NaN are false. In the third case NaN does not replace 1e-9, but 2e-9 does.
  const Case cases[] = {
      {{1e-9, 3e-9, 2e-9}, 3e-9},
      {{NAN, 1.0, INFINITY}, NAN},  // a NaN in first place stays
      {{1e-9, NAN, 2e-9}, 2e-9},    // a later NaN is passed over
      {{1e-9, INFINITY, NAN}, INFINITY},
  };
  for (const Case& c : cases) {
    const double m = Ostrel::max_relative_error(c.errors);
    // NaN does not equal itself, so EXPECT_EQ could not confirm it.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(m));
    else
      EXPECT_EQ(m, c.expected);
  }
}

TEST(OstrelTable, RowsSortedByMedianEqualMediansInOrder) {
  const std::vector<std::string> labels = {"a", "b", "c", "d"};
  // The medians are 2 for a, the mean of 1 and 3, then 2 for b, 1 for c once its times are sorted,
  // and 2 for d. That leaves c first and a three-way tie.
  const std::vector<std::vector<double>> times = {{3.0, 1.0}, {2.0, 2.0}, {0.5, 9.0, 1.0}, {2.0}};
  const std::vector<std::vector<double>> errors = {{1e-9}, {NAN, 1.0}, {1e-9, NAN}, {INFINITY}};
  const auto rows = Ostrel::summary_rows(labels, times, errors, 1000, 2);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].implementation, "c");
  EXPECT_EQ(rows[0].median_seconds, 1.0);
  EXPECT_EQ(rows[0].min_seconds, 0.5);
  // 1 s over 1000 calls is 1000 us per call.
  EXPECT_EQ(rows[0].us_per_call, 1000.0);
  EXPECT_EQ(rows[1].implementation, "a");  // median 2, as b and d: their order is kept
  EXPECT_EQ(rows[2].implementation, "b");
  EXPECT_TRUE(std::isnan(rows[2].max_relative_error));
  EXPECT_EQ(rows[3].implementation, "d");
  EXPECT_EQ(rows[3].max_relative_error, INFINITY);
  EXPECT_EQ(rows[3].count, 1000);
  // The count and repeat given by the caller are copied into the rows: d has a single time and
  // still reports 2.
  EXPECT_EQ(rows[3].repeat, 2);
}

TEST(OstrelTable, LinesAndNonFiniteErrors) {
  EXPECT_EQ(Ostrel::trial_line(1, 3, "quillet5.5", 0.0123456789),
            "trial 1/3: quillet5.5       0.012346 s");
  EXPECT_EQ(Ostrel::summary_header(), "implementation      median(s)      us/call    max rel.err");
  // The count, the repeat and the minimum of 0.0075 do not appear in the printed line; the files
  // carry them.
  const Ostrel::SummaryRow row{"lumofermi", 1000, 3, 0.0076, 0.0075, 7.6, 1.79e-11};
  EXPECT_EQ(Ostrel::summary_line(row), "lumofermi            0.007600        7.600      1.790e-11");
  Ostrel::SummaryRow bad = row;
  bad.max_relative_error = NAN;
  // The first three columns with their spaces take 16 + 1 + 12 + 1 + 12 + 1 = 43 characters, so
  // the error column begins here, right-aligned in 14.
  EXPECT_EQ(Ostrel::summary_line(bad).substr(43), "           nan");
  bad.max_relative_error = INFINITY;
  EXPECT_EQ(Ostrel::summary_line(bad).substr(43), "           inf");
  bad.implementation = "a label of twenty chars";
  // The label is 23 characters long and is printed whole with its separating space: 16 is a
  // minimum width, so a long label pushes the columns right and is not cut.
  EXPECT_EQ(Ostrel::summary_line(bad).substr(0, 24), "a label of twenty chars ");
}

TEST(OstrelFiles, PathsExtendTheLastComponent) {
  using support::ArgValue;
  EXPECT_EQ(Ostrel::csv_path(ArgValue::path("Ostrel"), "timing"), "Ostrel_timing.csv");
  EXPECT_EQ(Ostrel::csv_path(ArgValue::path("results/run"), "values"), "results/run_values.csv");
  // The suffix follows the whole last component, so an extension the user typed is kept and not
  // replaced.
  EXPECT_EQ(Ostrel::csv_path(ArgValue::path("out.csv"), "trials"), "out.csv_trials.csv");
  // Doubled and trailing slashes vanish when the path is normalized, so "b" is the last component
  // here.
  EXPECT_EQ(Ostrel::csv_path(ArgValue::path("a//b/"), "trials"), "a/b_trials.csv");
  // None of these has a last component to extend, and the message quotes the path as its repr
  // shows it.
  for (const char* empty : {".", "", "/"})
    EXPECT_THROW_MSG(Ostrel::csv_path(ArgValue::path(empty), "timing"), support::ValueError,
                     ArgValue::path(empty).repr() + " has an empty name");
}

// The recorded cases through the program's parser. The records hold the parser's own rules
// (they parse inf and nan as etas); the program's checks after the parse are tested on the
// program itself.
std::string parse(const support::ProgramArgs& program) {
  // Help and errors leave as a ParserExit, which is not caught here; the terminal-width test below
  // depends on that.
  return argparse_replay::dump(Ostrel::make_parser(program.prog).parse_args(program.args));
}

TEST(OstrelCommandLine, RecordedCasesThroughTheParser) {
  argparse_replay::expect_recorded_cases("Ostrel", parse);
}

// Without COLUMNS the width is the terminal's: a 40-column terminal gives the texts recorded
// with COLUMNS=40.
TEST(OstrelCommandLine, TerminalWidthIsUsedWhenColumnsIsUnset) {
  const argparse_replay::Case c =
      argparse_replay::load_case("Ostrel__error_COLUMNS40", argparse_replay::more_fixture_dir());
  winsize size{};
  size.ws_col = 40;
  size.ws_row = 24;
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  // Text still buffered for standard output would otherwise be written to the pseudo-terminal
  // after the switch.
  std::fflush(stdout);
  // Keeps the real standard output reachable, since the dup2 below puts the terminal in its place.
  const int saved = dup(STDOUT_FILENO);
  dup2(slave, STDOUT_FILENO);
  std::string err;
  {
    // The block limits how long COLUMNS is unset, so the variable is back before the result is
    // checked.
    ScopedEnv no_columns("COLUMNS", std::nullopt);
    const support::ProgramArgs program{c.argv.front(), {c.argv.begin() + 1, c.argv.end()}};
    try {
      parse(program);
    } catch (const support::ParserExit& exit) {
      err = exit.err();
    }
  }
  // Restored before the expectation, so that a failure is reported on the real output and not into
  // the terminal that is about to be closed.
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(slave);
  close(master);
  EXPECT_EQ(err, c.err);
}

}  // namespace
