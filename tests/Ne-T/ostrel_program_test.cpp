// The comparison program run as a user runs it: its lines, its table, its three files, its
// command-line refusals and its failures while writing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Ne-T/Ostrel.hpp"
#include "tests/common/argparse_replay.hpp"
#include "tests/common/run_executable.hpp"

namespace {

namespace fs = std::filesystem;
using run_executable::lines;

const std::string exe = std::string(SUITE_BINARY_DIR) + "/Ne-T/Ostrel";
// This order is shared by many checks: it is the order of the cache lines, of the first trial and
// of the rows in the trials and values files, and DefaultRun uses the same positions to index
// Ostrel::MODULES. Reordering or adding a label here must go with the same change there.
const std::vector<std::string> labels = {"quillet5.5",     "lumofermi",    "pelmora",
                                         "Corvane3.8Vesk", "Corvane3Vesk", "sol"};
// Broken as the parser wraps it at 80 columns, which is why run() sets COLUMNS to 80 for the
// program.
const std::string usage =
    "usage: Ostrel [-h] [-n COUNT] [--repeat REPEAT] [--eta ETA [ETA ...]]\n"
    "              [--output OUTPUT]\n";
const std::string header = "implementation      median(s)      us/call    max rel.err";
const std::string title = "Normalized F_1/2; count = calls per implementation per trial";

// A fresh folder for one test, removed afterwards.
class OstrelProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("ostrel_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The process id and test name keep concurrent tests apart, but an id can come round again, so
    // a folder left by an interrupted run is cleared first. Removing a missing folder is no error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  run_executable::Result run(const std::vector<std::string>& args) const {
    // The test's folder is passed along as well, so the relative output names the tests use turn
    // up in dir_, where read() and csv() look for them.
    return run_executable::run(exe, args, {{"COLUMNS", "80"}}, dir_.string());
  }
  std::string read(const std::string& name) const {
    // Binary mode keeps CR LF and the byte-order mark as written. A file that cannot be opened
    // reads as an empty string, which csv() turns into a failed expectation and no rows, so
    // callers assert the row count before indexing.
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The rows of a CSV file after its byte-order mark, each checked to end in CR LF.
  std::vector<std::vector<std::string>> csv(const std::string& name) const {
    const std::string text = read(name);
    // EXPECT rather than ASSERT, here and below, because the ASSERT macros return without a value
    // and this method returns rows.
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF") << name;
    std::vector<std::vector<std::string>> rows;
    std::size_t at = 3;
    while (at < text.size()) {
      const std::size_t end = text.find("\r\n", at);
      EXPECT_NE(end, std::string::npos) << name;
      // Going on would compute npos + 2, which wraps round to 1, and the loop would start again
      // near the beginning of the text and never end.
      if (end == std::string::npos) break;
      const std::string line = text.substr(at, end - at);
      // A line feed inside the slice means an earlier row ended in LF alone and was joined to this
      // one.
      EXPECT_EQ(line.find('\n'), std::string::npos) << name;
      std::vector<std::string> fields;
      std::stringstream ss(line);
      // A plain split with no handling of quotes. An empty field in the middle is kept, but one
      // after a final comma is dropped: "a,,b" gives three fields and "a,b," two.
      for (std::string f; std::getline(ss, f, ',');) fields.push_back(f);
      rows.push_back(fields);
      at = end + 2;
    }
    return rows;
  }

  fs::path dir_;
};

std::vector<std::string> rotated(std::size_t offset) {
  std::vector<std::string> r = labels;
  // Offset 1 puts lumofermi first and quillet5.5 last. The offset must not exceed the number of
  // labels, or the middle iterator would lie past the end.
  std::rotate(r.begin(), r.begin() + std::ptrdiff_t(offset), r.end());
  return r;
}

TEST_F(OstrelProgram, DefaultRun) {
  const run_executable::Result r = run({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> out = lines(r.out);
  // Six cache lines, three trials of six, then a blank line, the title and the header, six table
  // rows and three saved files: 36 lines. It is an ASSERT because the fixed indexes below rely on
  // it.
  ASSERT_EQ(out.size(), 6u + 18 + 3 + 6 + 3);
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(out[i], labels[i] + ": cache disabled: " +
                          (labels[i] == "lumofermi" ? "_FermiIntegral_cached" : "none found"));
  for (std::size_t trial = 0; trial < 3; ++trial) {
    // Each trial starts one label later than the one before, so trial 2 begins with lumofermi and
    // trial 3 with pelmora.
    const std::vector<std::string> order = rotated(trial);
    for (std::size_t k = 0; k < 6; ++k) {
      const std::string& line = out[6 + 6 * trial + k];
      std::string label = order[k];
      // The prefix "trial 1/3: " takes 11 characters, the padded label 16 and a space 1, which
      // gives the 28 compared below.
      label.resize(16, ' ');
      EXPECT_EQ(line.substr(0, 28), "trial " + std::to_string(trial + 1) + "/3: " + label + " ");
      EXPECT_EQ(line.substr(line.size() - 2), " s");
      EXPECT_EQ(line.size(), 28 + 8 + 2) << line;  // %.6f of a time below 10 s
    }
  }
  EXPECT_EQ(out[24], "");
  EXPECT_EQ(out[25], title);
  EXPECT_EQ(out[26], header);
  double previous = 0;
  std::vector<std::string> printed;
  for (std::size_t i = 27; i < 33; ++i) {
    ASSERT_EQ(out[i].size(), 16u + 1 + 12 + 1 + 12 + 1 + 14) << out[i];
    std::istringstream fields(out[i]);
    std::string label;
    double median, us, err;
    fields >> label >> median >> us >> err;
    printed.push_back(label);
    // Rows go from the fastest median to the slowest; equal printed medians are allowed.
    EXPECT_GE(median, previous);
    previous = median;
    // Both figures were rounded when printed. Six decimals of a second leave up to 5e-7 s, or 5e-4
    // us over 1000 calls, and three decimals of a microsecond leave another 5e-4, which together
    // make the tolerance of 1e-3.
    EXPECT_NEAR(us, median / 1000 * 1e6, 1e-3);
    EXPECT_LT(err, 1e-6) << label;
  }
  EXPECT_EQ(std::vector<std::string>(out.begin() + 33, out.end()),
            (std::vector<std::string>{"Saved: Ostrel_timing.csv", "Saved: Ostrel_values.csv",
                                      "Saved: Ostrel_trials.csv"}));

  const auto timing = csv("Ostrel_timing.csv");
  ASSERT_EQ(timing.size(), 7u);
  EXPECT_EQ(timing[0],
            (std::vector<std::string>{"implementation", "count", "repeat", "median_seconds",
                                      "min_seconds", "us_per_call", "max_relative_error"}));
  const auto trials = csv("Ostrel_trials.csv");
  ASSERT_EQ(trials.size(), 19u);
  EXPECT_EQ(trials[0], (std::vector<std::string>{"implementation", "trial", "seconds"}));
  for (std::size_t i = 0; i < 18; ++i) {
    // The trials file is grouped by implementation, not by running order: i = 7 is the second
    // trial of labels[2], pelmora.
    EXPECT_EQ(trials[1 + i][0], labels[i / 3]);
    EXPECT_EQ(trials[1 + i][1], std::to_string(i % 3 + 1));
  }
  for (std::size_t i = 0; i < 6; ++i) {
    const auto& row = timing[1 + i];
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(row[0], printed[i]);
    EXPECT_EQ(row[1], "1000");
    EXPECT_EQ(row[2], "3");
    // The median and the minimum of the implementation's three trials.
    const auto at = std::find(labels.begin(), labels.end(), row[0]) - labels.begin();
    std::vector<double> t;
    // The label's position finds its group of three: for pelmora, at is 2 and the rows read are 7,
    // 8 and 9, after the header in row 0.
    for (int k = 0; k < 3; ++k)
      t.push_back(std::strtod(trials[1 + 3 * at + k][2].c_str(), nullptr));
    std::sort(t.begin(), t.end());
    // Exact equality holds because the seconds are written with enough digits to read back
    // unchanged, and the median of three values is one of them, with no averaging.
    EXPECT_EQ(std::strtod(row[3].c_str(), nullptr), t[1]);
    EXPECT_EQ(std::strtod(row[4].c_str(), nullptr), t[0]);
  }
  const auto values = csv("Ostrel_values.csv");
  ASSERT_EQ(values.size(), 1u + 66);
  EXPECT_EQ(values[0], (std::vector<std::string>{"implementation", "eta", "value", "reference",
                                                 "relative_error"}));
  // Compared as text: the built-in etas keep their integer or decimal form, "-10" beside "19.9",
  // unlike etas given on the command line.
  const std::vector<std::string> etas = {"-10", "-3",   "-1", "-0.1", "0",  "1",
                                         "5",   "19.9", "20", "50",   "100"};
  // Each column read back (repr round-trips) against what it must hold: the implementation's
  // value and the reference quadrature at that eta, their relative error |v - r| / |r|; in the
  // timing file the microseconds per call of the median and the largest of those errors.
  auto number = [](const std::string& text) { return std::strtod(text.c_str(), nullptr); };
  std::vector<double> max_error(labels.size(), 0.0);
  for (std::size_t i = 0; i < 66; ++i) {
    const auto& row = values[1 + i];
    ASSERT_EQ(row.size(), 5u);
    // Eleven etas follow one another under each label, so i = 25 is labels[2] at etas[3], that is
    // pelmora at -0.1.
    EXPECT_EQ(row[0], labels[i / 11]);
    EXPECT_EQ(row[1], etas[i % 11]);
    const double eta = number(row[1]);
    const auto& [label, module] = Ostrel::MODULES[i / 11];
    const double value = number(row[2]), ref = number(row[3]);
    // Computed again in this process and compared bit for bit, so both the arithmetic and the
    // printed digits must agree.
    EXPECT_EQ(value, Ostrel::implementation_function(label, *module)(eta)) << label << " " << eta;
    EXPECT_EQ(ref, Ostrel::reference(eta)) << label << " " << eta;
    EXPECT_EQ(number(row[4]), std::fabs(value - ref) / std::fabs(ref)) << label << " " << eta;
    max_error[i / 11] = std::max(max_error[i / 11], number(row[4]));
  }
  for (std::size_t i = 0; i < 6; ++i) {
    const auto& row = timing[1 + i];
    const auto at = std::find(labels.begin(), labels.end(), row[0]) - labels.begin();
    // Divides first and multiplies second; with an exact comparison, another order of operations
    // could differ in the last bit.
    EXPECT_EQ(number(row[5]), number(row[3]) / 1000 * 1e6) << row[0];
    EXPECT_EQ(number(row[6]), max_error[std::size_t(at)]) << row[0];
  }
}

TEST_F(OstrelProgram, ZeroReferenceGivesNanAndCommandLineEtasAreDoubles) {
  // Far longer than the new contents, so a tail left behind would break the CR LF and row-count
  // checks. The temporary stream closes at the end of the statement, before the program starts.
  std::ofstream(dir_ / "Ostrel_values.csv") << std::string(100000, 'x');  // overwritten
  // Two etas with a count of 2 is the smallest count accepted for them, and seven trials is one
  // more than there are labels, so the rotation has to wrap round.
  const run_executable::Result r = run({"--eta", "-1000", "5", "-n", "2", "--repeat", "7"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> out = lines(r.out);
  ASSERT_EQ(out.size(), 6u + 42 + 3 + 6 + 3);
  // The seventh trial runs in the order of the first.
  for (std::size_t k = 0; k < 6; ++k)
    EXPECT_EQ(out[6 + 36 + k].substr(0, 11 + labels[k].size()), "trial 7/7: " + labels[k]);
  // The table rows start at 6 + 42 + 3 = 51, and the last column is the 14 characters from
  // position 43. The nan of the first eta stays the maximum although eta 5 gives a finite error.
  for (std::size_t i = 51; i < 57; ++i) EXPECT_EQ(out[i].substr(43), "           nan") << out[i];
  const auto values = csv("Ostrel_values.csv");
  ASSERT_EQ(values.size(), 13u);
  EXPECT_EQ(values[1][1], "-1000.0");
  EXPECT_EQ(values[1][3], "0.0");
  EXPECT_EQ(values[1][4], "nan");
  EXPECT_EQ(values[2][1], "5.0");
}

TEST_F(OstrelProgram, RefusalsAndAnImpossibleCountPrintNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The first case is refused because the default list holds eleven etas, more than a count of 5.
  // The text 1e999 overflows to infinity, so it meets the same refusal as inf.
  const Case cases[] = {
      {{"-n", "5"}, "countはetaの個数以上にしてください"},
      {{"--eta", "nan"}, "etaは有限値を指定してください"},
      {{"--eta", "1", "inf"}, "etaは有限値を指定してください"},
      {{"-n", "1", "--eta", "1", "1e999"}, "etaは有限値を指定してください"},  // before the count
      {{"-n", "0"}, "argument -n/--count: 1以上を指定してください"},
      {{"--repeat", "-1"}, "argument --repeat: 1以上を指定してください"},
      {{"-n", "1.5"}, "argument -n/--count: invalid positive_int value: '1.5'"},
      {{"--repeat", "abc"}, "argument --repeat: invalid positive_int value: 'abc'"},
  };
  for (const Case& c : cases) {
    const run_executable::Result r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, usage + "Ostrel: error: " + c.message + "\n");
  }
  // A call sequence too long to hold fails before anything is prepared.
  const run_executable::Result huge = run({"-n", "9223372036854775807"});
  // Status 1 and a bare error line, where the refusals above end with 2 and the usage text: the
  // parser accepts this count, the largest signed 64-bit integer.
  EXPECT_EQ(huge.status, 1);
  EXPECT_EQ(huge.out, "");
  EXPECT_EQ(huge.err, "MemoryError\n");
  // Every run of this test used the same folder, so this also shows that none of the refused
  // command lines left a file.
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(OstrelProgram, MissingFoldersAreCreated) {
  // Eleven is the lowest count the default etas allow.
  const run_executable::Result r = run({"-n", "11", "--repeat", "1", "--output", "sub/dir/run"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(run_executable::last_line(r.out), "Saved: sub/dir/run_trials.csv");
  for (const char* f :
       {"sub/dir/run_timing.csv", "sub/dir/run_values.csv", "sub/dir/run_trials.csv"})
    EXPECT_TRUE(fs::is_regular_file(dir_ / f)) << f;
}

TEST_F(OstrelProgram, WriteFailuresKeepTheFilesAlreadyWritten) {
  // A folder bearing the name of the values file lets the timing file be saved and makes the next
  // open fail.
  fs::create_directory(dir_ / "blocked_values.csv");
  std::ofstream(dir_ / "blocker") << "a file where a folder should be";
  struct Case {
    std::string output;
    std::string last_out;  // empty: the table's last row, no file saved
    std::string err;
  };
  const Case cases[] = {
      {"blocked", "Saved: blocked_timing.csv",
       "IsADirectoryError: [Errno 21] Is a directory: 'blocked_values.csv'"},
      {"blocker/run", "", "FileExistsError: [Errno 17] File exists: 'blocker'"},
      {".", "", "ValueError: PosixPath('.') has an empty name"},
  };
  for (const Case& c : cases) {
    const run_executable::Result r = run({"-n", "11", "--repeat", "1", "--output", c.output});
    EXPECT_EQ(r.status, 1) << c.output;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_FALSE(out.empty());
    // With nothing saved, the output ends in the header and six rows, which puts the header
    // seventh from the end.
    if (c.last_out.empty())
      EXPECT_EQ(out[out.size() - 7], header) << c.output;
    else
      EXPECT_EQ(out.back(), c.last_out);
    EXPECT_EQ(r.err, c.err + "\n");
  }
  // Three bytes of byte-order mark, 14 letters and a comma make the 18 characters.
  EXPECT_EQ(read("blocked_timing.csv").substr(0, 18), "\xEF\xBB\xBFimplementation,");
  // Files are written in the order timing, values, trials, and the first failure stops the rest.
  EXPECT_FALSE(fs::exists(dir_ / "blocked_trials.csv"));
  // The name that would result if the suffix were simply attached to the empty last component of
  // ".".
  EXPECT_FALSE(fs::exists(dir_ / "_timing.csv"));
}

// The recorded command lines that end in help or an error, through the program itself.
TEST(OstrelCommandLine, RecordedExitsThroughTheProgram) {
  for (const std::string& name : argparse_replay::case_names("Ostrel"))
    argparse_replay::expect_exit_of_executable(name, exe);
}

}  // namespace
