// Tamsin as a user runs it: the real executables (with and without the array method), their
// lines, exit statuses and the recorded command lines of the reference parser.
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/argparse_replay.hpp"
#include "tests/common/run_executable.hpp"
#include "tuning/Tamsin.hpp"

namespace {

// SUITE_BINARY_DIR must be defined by the build as a string literal, the directory that holds the
// built programs.
const std::string tamsin = std::string(SUITE_BINARY_DIR) + "/tuning/Tamsin";
const std::string tamsin_noarray = std::string(SUITE_BINARY_DIR) + "/tuning/Tamsin_noarray";

// The help and usage widths follow COLUMNS; the recorded texts are for 80 columns.
run_executable::Result run(const std::string& program, const std::vector<std::string>& args) {
  return run_executable::run(program, args, {{"COLUMNS", "80"}});
}

// The label of each report or skipped line, after the header.
std::vector<std::string> labels_of(const std::vector<std::string>& lines) {
  std::vector<std::string> labels;
  // Starting at 1 passes over the header, and an empty output gives no labels. A line without a
  // blank is kept whole, because find then returns npos.
  for (std::size_t i = 1; i < lines.size(); ++i)
    labels.push_back(lines[i].substr(0, lines[i].find(' ')));
  return labels;
}

// A report line's fields: "for  pi=3.2...  abs.error=5.841e-02  median=0.000001 s  min=0.000001 s".
// (Its exact layout is checked where the line is made; here the program's values are read.)
struct Report {
  std::string label, pi, abs_error, median, min;
};

// Reads a line by splitting it at blanks, so the padding after the label does not matter. Anything
// that is not a report gives nullopt, which lets a test show the offending line instead of failing
// on a missing field.
std::optional<Report> parse_report(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // Gives the text after the key, or nullopt when the word does not begin with it. It indexes
  // words unchecked, so it may be called only after the count has been tested below.
  auto value = [&](std::size_t i, const std::string& key) -> std::optional<std::string> {
    if (words[i].rfind(key, 0) != 0) return std::nullopt;
    return words[i].substr(key.size());
  };
  // The count alone does not tell the two kinds of line apart: "numpy skipped (package or usable
  // GPU unavailable)" also has seven words. Its word 4 is "usable" and not the unit "s", which is
  // what rejects it.
  if (words.size() != 7 || words[4] != "s" || words[6] != "s") return std::nullopt;
  const auto pi = value(1, "pi="), abs_error = value(2, "abs.error="), median = value(3, "median="),
             min = value(5, "min=");
  if (!pi || !abs_error || !median || !min) return std::nullopt;
  return Report{words[0], *pi, *abs_error, *median, *min};
}

TEST(TamsinProgram, DefaultsRunEveryMethodOnAMillionSamples) {
  const run_executable::Result r = run(tamsin, {});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = run_executable::lines(r.out);
  // The header and one line for each of the four table keys; a method that cannot run still gets
  // its line. The assertion also guards the indexing below.
  ASSERT_EQ(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[0], "Midpoint Riemann sum: nmax=1,000,000, repeat=3");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"for", "3.141592653589764"},
      {"generator", "3.141592653589877"},
      {"listcomp", "3.141592653589877"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::optional<Report> report = parse_report(lines[i + 1]);
    ASSERT_TRUE(report) << lines[i + 1];
    EXPECT_EQ(report->label, expected[i].first);
    EXPECT_EQ(report->pi, expected[i].second) << expected[i].first;
    // The label is padded to 18 columns, so "for" is followed by 15 blanks of padding and then by
    // " pi=" at index 18.
    EXPECT_EQ(lines[i + 1].find(" pi="), 18u) << "label column";
  }
#ifdef TAMSIN_WITH_ARRAY
  const std::optional<Report> numpy = parse_report(lines[4]);
  ASSERT_TRUE(numpy) << lines[4];
  EXPECT_EQ(numpy->label, "numpy");
  // The array method agrees with the others only within a rounding tolerance, so its last digits
  // are not fixed here. "3." and 15 decimals make 17 characters.
  EXPECT_EQ(numpy->pi.size(), 17u) << "15 decimals";
#else
  EXPECT_EQ(lines[4], "numpy              skipped (package or usable GPU unavailable)");
#endif
}

TEST(TamsinProgram, SelectionHeaderAndValuesOfOneSample) {
  struct Case {
    std::vector<std::string> args;
    std::string header;
    std::vector<std::string> labels;
  };
  const std::vector<std::string> all = {"for", "generator", "listcomp", "numpy"};
  // "all" brings in the whole table wherever it stands, while plain words keep their order and
  // repeats. The last row covers the parser's rules: --nm and --rep are accepted as abbreviations,
  // 1_000 is read as 1000, and the later --repeat 1 replaces the 5.
  const std::vector<Case> cases = {
      {{"--nmax", "1"}, "Midpoint Riemann sum: nmax=1, repeat=3", all},
      {{"--nmax", "1", "--repeat", "1", "--methods", "listcomp", "for", "for"},
       "Midpoint Riemann sum: nmax=1, repeat=1",
       {"listcomp", "for", "for"}},
      {{"--nmax", "1", "--methods", "for", "all"}, "Midpoint Riemann sum: nmax=1, repeat=3", all},
      {{"--methods", "generator", "all", "numpy", "--nmax", "1", "--repeat", "2"},
       "Midpoint Riemann sum: nmax=1, repeat=2",
       all},
      {{"--nmax", "1234567", "--repeat", "1", "--methods", "for"},
       "Midpoint Riemann sum: nmax=1,234,567, repeat=1",
       {"for"}},
      {{"--nm=1_000", "--rep", "5", "--repeat", "1", "--methods", "for"},
       "Midpoint Riemann sum: nmax=1,000, repeat=1",
       {"for"}},
  };
  for (const auto& c : cases) {
    const run_executable::Result r = run(tamsin, c.args);
    ASSERT_EQ(r.status, 0) << c.header << r.err;
    const std::vector<std::string> lines = run_executable::lines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.header);
    EXPECT_EQ(labels_of(lines), c.labels) << c.header;
    // Only rows whose second word is "1" go on to the value check, so a row meant for it must
    // begin with --nmax 1. Each row needs at least two words for this test.
    if (c.args[1] != "1") continue;
    // One sample: 3.2 from every method, 3.2 - pi printed 5.841e-02.
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].find("skipped") != std::string::npos) continue;
      EXPECT_NE(lines[i].find(" pi=3.200000000000000  abs.error=5.841e-02  median="),
                std::string::npos)
          << lines[i];
    }
  }
}

// With a single time the median and the minimum are the same number, so their printed texts must
// match however long the call took.
TEST(TamsinProgram, OneRepetitionHasItsTimeAsMedianAndMinimum) {
  const run_executable::Result r =
      run(tamsin, {"--nmax", "200000", "--repeat", "1", "--methods", "listcomp"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = run_executable::lines(r.out);
  ASSERT_EQ(lines.size(), 2u);
  const std::optional<Report> report = parse_report(lines[1]);
  ASSERT_TRUE(report) << lines[1];
  EXPECT_EQ(report->median, report->min);
}

// A method that this build cannot run is reported, not treated as an error: the status stays 0 and
// standard error stays empty. With "all" among the words, numpy returns to its place at the end of
// the table even though it was typed first.
TEST(TamsinProgram, WithoutTheArrayLibraryNumpyIsSkipped) {
  const run_executable::Result only = run(tamsin_noarray, {"--methods", "numpy"});
  EXPECT_EQ(only.status, 0);
  EXPECT_EQ(only.err, "");
  EXPECT_EQ(only.out,
            "Midpoint Riemann sum: nmax=1,000,000, repeat=3\n"
            "numpy              skipped (package or usable GPU unavailable)\n");

  const run_executable::Result all =
      run(tamsin_noarray, {"--nmax", "1", "--methods", "numpy", "all"});
  EXPECT_EQ(all.status, 0);
  const std::vector<std::string> lines = run_executable::lines(all.out);
  ASSERT_EQ(lines.size(), 5u) << all.out;
  EXPECT_EQ(labels_of(lines), (std::vector<std::string>{"for", "generator", "listcomp", "numpy"}));
  EXPECT_EQ(lines[4], "numpy              skipped (package or usable GPU unavailable)");
}

TEST(TamsinProgram, TermsBeyondMemoryEndWithMemoryErrorAfterTheHeader) {
  // Storing 2^63 - 1 terms cannot be attempted: the run ends at once with status 1, keeping
  // what it printed before.
  const run_executable::Result r =
      run(tamsin, {"--nmax", "9223372036854775807", "--methods", "listcomp"});
  // pi_sum_listcomp compares the count with the vector's max_size and throws std::bad_alloc before
  // it computes a term. Nothing in Tamsin::main catches it, so it ends the program.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Midpoint Riemann sum: nmax=9,223,372,036,854,775,807, repeat=3\n");
  EXPECT_EQ(r.err, "MemoryError\n");
}

TEST(TamsinProgram, LinesAlreadyPrintedSurviveARunThatIsKilled) {
  // A trillion samples run for hours; the process is killed after two seconds, as an interrupt
  // ends it, without unwinding. The header was printed before: it must have reached the pipe.
  const run_executable::Result r =
      run_executable::run(tamsin, {"--nmax", "1000000000000", "--methods", "for"}, {}, {}, 2.0);
  // The timeout shows that the run was still going, so the header cannot have come from a flush at
  // a normal exit.
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.out, "Midpoint Riemann sum: nmax=1,000,000,000,000, repeat=3\n");
}

TEST(TamsinProgram, CommandLineErrorsPrintNothingOnStandardOutput) {
  // The text is laid out for 80 columns; its continuation lines are indented by 14, the length of
  // "usage: Tamsin ".
  const std::string usage =
      "usage: Tamsin [-h] [--nmax NMAX] [--repeat REPEAT]\n"
      "              [--methods {all,for,generator,listcomp,numpy} "
      "[{all,for,generator,listcomp,numpy} ...]]\n";
  const std::string positive = "Tamsin: error: --nmax and --repeat must be positive\n";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The range check comes after parsing and makes a single test of both options. So "--nmax 5
  // --nmax 0" fails on the last value, two zeros give one message, and -5 is taken as a value, not
  // as an option. "1.5" already fails in the conversion and gets the parser's own message.
  const std::vector<Case> cases = {
      {{"--nmax", "0"}, positive},
      {{"--repeat", "0"}, positive},
      {{"--nmax", "-5"}, positive},
      {{"--nmax", "1", "--repeat", "-1"}, positive},
      {{"--nmax", "0", "--repeat", "0"}, positive},
      {{"--nmax", "5", "--nmax", "0"}, positive},
      {{"--nmax", "1.5"}, "Tamsin: error: argument --nmax: invalid int value: '1.5'\n"},
      {{"--methods"}, "Tamsin: error: argument --methods: expected at least one argument\n"},
      {{"for"}, "Tamsin: error: unrecognized arguments: for\n"},
  };
  for (const auto& c : cases) {
    const run_executable::Result r = run(tamsin, c.args);
    EXPECT_EQ(r.status, 2) << c.error;
    EXPECT_EQ(r.out, "") << c.error;
    EXPECT_EQ(r.err, usage + c.error);
  }
}

// The recorded cases, through the program's own parser and its checks ...
TEST(TamsinCommandLine, ReplaysTheRecordedParses) {
  // The callback goes through parse_command_line and not the bare parser, so the replay covers the
  // check for positive values too.
  argparse_replay::expect_recorded_cases("Tamsin", [](const support::ProgramArgs& program) {
    return argparse_replay::dump(Tamsin::parse_command_line(program));
  });
}

// ... and through the executable, where help and errors are the program's whole output.
TEST(TamsinCommandLine, ExecutableWritesTheRecordedHelpAndErrors) {
  for (const std::string& name : argparse_replay::case_names("Tamsin")) {
    const argparse_replay::Case c = argparse_replay::load_case(name);
    // The recorded argv begins with the program's name, which is dropped because
    // run_executable::run takes the program separately.
    const std::vector<std::string> args(c.argv.begin() + 1, c.argv.end());
    const run_executable::Result r =
        run_executable::run(tamsin, args, {{"COLUMNS", c.columns.value_or("80")}});
    EXPECT_EQ(r.status, c.exit_status) << name;
    // A failing status, text on standard error or output that begins with "usage:" marks a case
    // whose recorded output is the program's own. In the other cases the record lists the parsed
    // values, which the executable never prints, so only the methods can be compared.
    if (c.exit_status != 0 || !c.err.empty() || c.out.rfind("usage:", 0) == 0) {
      EXPECT_EQ(r.out, c.out) << name;
      EXPECT_EQ(r.err, c.err) << name;
    } else {
      // A parse that succeeds runs the benchmark: the recorded methods, in their order.
      EXPECT_EQ(r.err, "") << name;
      // "methods = ['for', 'listcomp', 'for']"
      std::string listed = c.out.substr(c.out.find("methods = [") + 11);
      // The offset 11 above is the length of "methods = [". Cutting at the bracket leaves "'for',
      // 'listcomp', 'for'"; with quotes and commas turned into blanks, the stream yields for,
      // listcomp, for.
      listed = listed.substr(0, listed.find(']'));
      std::ranges::replace(listed, '\'', ' ');
      std::ranges::replace(listed, ',', ' ');
      std::istringstream words(listed);
      std::vector<std::string> methods;
      for (std::string w; words >> w;) methods.push_back(w);
      EXPECT_EQ(labels_of(run_executable::lines(r.out)), methods) << name;
    }
  }
}

// The selection looks only at the table's keys, so the expected lists hold whether or not this
// build can run numpy.
TEST(TamsinSelection, AllAnywhereMeansEveryKeyOnceElseTheWordsWithRepeats) {
  const Tamsin::MethodTable methods = Tamsin::build_methods();
  const std::vector<std::string> table_order = {"for", "generator", "listcomp", "numpy"};
  struct Case {
    std::vector<std::string> words, expected;
  };
  const std::vector<Case> cases = {
      {{"all"}, table_order},
      {{"for", "all"}, table_order},
      {{"numpy", "all", "numpy"}, table_order},
      {{"listcomp", "for", "for"}, {"listcomp", "for", "for"}},
      {{"numpy"}, {"numpy"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tamsin::select_methods(c.words, methods), c.expected);
}

}  // namespace
