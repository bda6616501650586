#pragma once
// Replays the recorded command lines of tests/support/data/argparse/: each record holds the
// environment (COLUMNS set or unset), the argument vector, the exit status and the exact
// standard output and standard error of the reference parser. For a command line that parses,
// the reference printed the parsed values as "name = repr(value)" lines.
//
//   argparse_replay::expect_case("Ostrel__help", [](const support::ProgramArgs& program) {
//     return argparse_replay::dump(Ostrel::initialize(program));   // build, parse, check
//   });
//
// The callable builds the program's parser, parses and runs the program's own checks, and
// returns the text printed for a successful parse; the parser's help and error exits arrive
// as support::ParserExit and are compared as the program entry would write them.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/cli/argparse.hpp"
#include "support/cli/program.hpp"
#include "support/text/utf8.hpp"
#include "tests/common/run_executable.hpp"
#include "tests/common/scoped_env.hpp"

namespace argparse_replay {

struct Case {
  std::string name;
  std::optional<std::string> columns;  // the value of COLUMNS, or unset
  std::vector<std::string> argv;       // the program name, then the arguments
  int exit_status = 0;
  std::string out;
  std::string err;
};

struct Outcome {
  int exit_status = 0;
  std::string out;
  std::string err;
};

inline std::filesystem::path fixture_dir() {
  return std::filesystem::path(SUITE_SOURCE_DIR) / "tests" / "support" / "data" / "argparse";
}

// Further records (argparse_more/record.py): text rules of int() and float(), joined and
// abbreviated forms, "--", flags given a value, the order of errors, paths, and help at narrow
// widths where long words and Japanese text are cut by code points.
inline std::filesystem::path more_fixture_dir() {
  return std::filesystem::path(SUITE_SOURCE_DIR) / "tests" / "support" / "data" / "argparse_more";
}

// The names of every recorded case in `dir` whose name starts with `program` + "__" (all when
// `program` is empty).
inline std::vector<std::string> case_names(std::string_view program = {},
                                           const std::filesystem::path& dir = fixture_dir()) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".txt") continue;
    const std::string stem = entry.path().stem().string();
    if (program.empty() || stem.rfind(std::string(program) + "__", 0) == 0) names.push_back(stem);
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace detail {

// The JSON array of strings on the "argv:" line.
inline std::vector<std::string> parse_string_array(std::string_view text) {
  std::vector<std::string> items;
  std::size_t i = text.find('[');
  if (i == std::string_view::npos) throw std::runtime_error("argv line without '['");
  ++i;
  while (true) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    if (i >= text.size()) throw std::runtime_error("unterminated argv line");
    if (text[i] == ']') return items;
    if (text[i] != '"') throw std::runtime_error("argv item is not a string");
    std::string item;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] != '\\') {
        item += text[i];
        continue;
      }
      const char e = text[++i];
      if (e == 'u') {
        auto hex4 = [&](std::size_t at) {
          return unsigned(std::stoul(std::string(text.substr(at, 4)), nullptr, 16));
        };
        unsigned c = hex4(i + 1);
        i += 4;
        // JSON writes a code point beyond U+FFFF as a pair of surrogates.
        if (c >= 0xD800 && c <= 0xDBFF && text.substr(i + 1, 2) == "\\u") {
          c = 0x10000 + ((c - 0xD800) << 10) + (hex4(i + 3) - 0xDC00);
          i += 6;
        }
        item += support::utf8::encode(std::u32string(1, char32_t(c)));
      } else {
        item += e == 'n'   ? '\n'
                : e == 't' ? '\t'
                : e == 'r' ? '\r'
                : e == 'f' ? '\f'
                : e == 'b' ? '\b'
                           : e;
      }
    }
    items.push_back(item);
    ++i;
  }
}

// The records were made with standard output on a pipe; when the tests run in a terminal,
// standard output is pointed at /dev/null meanwhile, so the terminal's width is not used.
class NoTerminalStdout {
 public:
  NoTerminalStdout() {
    if (!::isatty(STDOUT_FILENO)) return;
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY);
    saved_ = ::dup(STDOUT_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
  }
  ~NoTerminalStdout() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  NoTerminalStdout(const NoTerminalStdout&) = delete;
  NoTerminalStdout& operator=(const NoTerminalStdout&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace detail

inline Case load_case(const std::string& name, const std::filesystem::path& dir = fixture_dir()) {
  const std::filesystem::path path = dir / (name + ".txt");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("no recorded case " + path.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();

  auto line_at = [&](std::size_t pos) { return text.substr(pos, text.find('\n', pos) - pos); };
  auto section = [&](std::string_view from, std::string_view to) {
    const std::size_t start = text.find(from);
    const std::size_t end = text.find(to, start);
    if (start == std::string::npos || end == std::string::npos)
      throw std::runtime_error("malformed record " + path.string());
    return text.substr(start + from.size(), end - start - from.size());
  };

  Case c;
  c.name = name;
  const std::string header = line_at(0);
  const std::string columns_key = "COLUMNS ";
  const std::size_t columns_at = header.find(columns_key);
  if (columns_at != std::string::npos && header.substr(columns_at) != "COLUMNS unset")
    c.columns = header.substr(columns_at + columns_key.size());
  c.argv = detail::parse_string_array(line_at(text.find("\nargv: ") + 1));
  c.exit_status = std::stoi(line_at(text.find("\nexit_status: ") + 14));
  c.out = section("==== stdout ====\n", "==== stderr ====\n");
  c.err = section("==== stderr ====\n", "==== end ====\n");
  return c;
}

// The reference's listing of parsed values: one "name = repr(value)" line per option.
inline std::string dump(const support::ParsedArgs& args) {
  std::string out;
  for (const auto& [name, value] : args.entries()) out += name + " = " + value.repr() + "\n";
  return out;
}

// Runs `parse_and_print` on the case's command line in the case's environment.
inline Outcome run(const Case& c,
                   const std::function<std::string(const support::ProgramArgs&)>& parse_and_print) {
  ScopedEnv columns("COLUMNS", c.columns);
  detail::NoTerminalStdout no_terminal;
  std::vector<const char*> argv;
  for (const std::string& word : c.argv) argv.push_back(word.c_str());
  const support::ProgramArgs program = support::program_args(int(argv.size()), argv.data());
  try {
    return Outcome{0, parse_and_print(program), ""};
  } catch (const support::ParserExit& exit) {
    return Outcome{exit.status(), exit.out(), exit.err()};
  }
}

inline void expect_case(
    const std::string& name,
    const std::function<std::string(const support::ProgramArgs&)>& parse_and_print,
    const std::filesystem::path& dir = fixture_dir()) {
  const Case c = load_case(name, dir);
  const Outcome got = run(c, parse_and_print);
  EXPECT_EQ(got.exit_status, c.exit_status) << name;
  EXPECT_EQ(got.out, c.out) << name;
  EXPECT_EQ(got.err, c.err) << name;
}

// The records of Python's Unicode rules (recorded by argparse_more/record.py),
// one folder per rule: decimal digits of every script, the blanks that int() and float() strip,
// and what repr() escapes.
inline std::vector<std::filesystem::path> unicode_fixture_dirs() {
  const std::filesystem::path root =
      std::filesystem::path(SUITE_SOURCE_DIR) / "tests" / "support" / "data" / "argparse_unicode";
  return {root / "digits", root / "spaces", root / "repr"};
}

// Every recorded case of `program`, through `parse_and_print`: the two main folders hold cases
// of every program, the Unicode folders of some.
inline void expect_recorded_cases(
    const std::string& program,
    const std::function<std::string(const support::ProgramArgs&)>& parse_and_print) {
  for (const std::filesystem::path& dir : {fixture_dir(), more_fixture_dir()}) {
    const std::vector<std::string> names = case_names(program, dir);
    EXPECT_FALSE(names.empty()) << program << " in " << dir;
    for (const std::string& name : names) expect_case(name, parse_and_print, dir);
  }
  for (const std::filesystem::path& dir : unicode_fixture_dirs())
    for (const std::string& name : case_names(program, dir))
      expect_case(name, parse_and_print, dir);
}

// A recorded help or error case, through the built executable: the same status and the same
// bytes on both streams. Cases of a parse that succeeds (the program would run) are passed over.
inline void expect_exit_of_executable(const std::string& name, const std::string& executable) {
  const Case c = load_case(name);
  if (c.exit_status == 0 && c.err.empty() && c.out.rfind("usage:", 0) != 0) return;
  std::vector<std::pair<std::string, std::string>> env;
  if (c.columns) env.emplace_back("COLUMNS", *c.columns);
  const run_executable::Result r = run_executable::run(
      executable, std::vector<std::string>(c.argv.begin() + 1, c.argv.end()), env);
  EXPECT_EQ(r.status, c.exit_status) << name;
  EXPECT_EQ(r.out, c.out) << name;
  EXPECT_EQ(r.err, c.err) << name;
}

}  // namespace argparse_replay
