// The figure programs' files and their gnuplot as a hostile user or a broken machine meets them:
// names that a shell or gnuplot would act on, targets that cannot be written, a gnuplot that
// hangs or writes nothing, and a figure that cannot be shown.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/png_size.hpp"
#include "tests/common/run_executable.hpp"

namespace {

namespace fs = std::filesystem;
using Env = std::vector<std::pair<std::string, std::string>>;

const std::string programs_dir = std::string(SUITE_BINARY_DIR) + "/Ne-T/";
const std::string short_deadlines =
    std::string(SUITE_BINARY_DIR) + "/tests/Ne-T/figure_program_short_deadlines";
const std::string quillet_saved = "グラフを保存しました";
const std::string sol_saved = "# CSV: ";

// The first executable `name` on PATH; empty when there is none.
std::string on_path(const std::string& name) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string dir; std::getline(path, dir, ':');)
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return {};
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

// A fresh working folder per test (open to all users, for the run as an unprivileged user),
// with HOME inside it so that an expanded "~" would show.
class FigureOutput : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "figure_output_XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir = fs::canonical(name);
    fs::permissions(dir, fs::perms::all);
    fs::create_directory(dir / "home");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes a stand-in gnuplot (a shell script) into a folder of its own; returns the PATH
  // that finds it first.
  std::string stand_in(const std::string& body) {
    fs::create_directories(dir / "bin");
    std::ofstream(dir / "bin" / "gnuplot") << "#!/bin/sh\n" << body;
    fs::permissions(dir / "bin" / "gnuplot", fs::perms::owner_all | fs::perms::group_exec |
                                                 fs::perms::others_exec | fs::perms::others_read);
    return (dir / "bin").string() + ":" + std::getenv("PATH");
  }

  run_executable::Result run(const std::string& program, const std::vector<std::string>& args,
                             Env env = {}) {
    env.emplace_back("HOME", (dir / "home").string());
    return run_executable::run(programs_dir + program, args, env, dir.string());
  }

  // No command of a name ran: neither the marker nor anything in HOME was created.
  void expect_no_command_ran(const std::string& name) {
    EXPECT_FALSE(fs::exists(dir / "INJECTED")) << name;
    EXPECT_TRUE(fs::is_empty(dir / "home")) << name;
  }

  fs::path dir;
};

TEST_F(FigureOutput, HostileSaveNamesReachTheFileSystemAsGiven) {
  struct Case {
    std::string name;
    std::string error;  // empty: a PNG under exactly this name
  };
  const std::vector<Case> cases = {
      {"|touch INJECTED.png", ""},
      {"|touch INJECTED; cat >/dev/null #.png",
       "FileNotFoundError: [Errno 2] No such file or directory: "
       "'|touch INJECTED; cat >/dev/null #.png'"},
      {"a\t`touch INJECTED`.png", ""},
      {"$(touch INJECTED).png", ""},
      {"@INJECTED `touch INJECTED` '.png", ""},
      {"~/x", "FileNotFoundError: [Errno 2] No such file or directory: '~/x.png'"},
      {"line\nbreak\".png", ""},
      {"say \"hi\".png", ""},
      {"it's.png", ""},
      {"back\\slash.png", ""},
      {"caf\xE9.png", ""},  // Latin-1 é: not UTF-8
      {"nodir/it's.png",
       "FileNotFoundError: [Errno 2] No such file or directory: \"nodir/it's.png\""},
      {"nodir\xFF/a\tb.png",
       "FileNotFoundError: [Errno 2] No such file or directory: 'nodir\\udcff/a\\tb.png'"},
  };
  for (const Case& c : cases) {
    const run_executable::Result r = run("Ne_T_sol", {"--nT", "2", "--no-show", "--save", c.name});
    if (c.error.empty()) {
      EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
      EXPECT_EQ(r.err, "") << c.name;
      EXPECT_EQ(png_size::of(dir / c.name), std::make_pair(1620u, 990u)) << c.name;
      EXPECT_EQ(count(r.out, sol_saved), 1u) << c.name;
    } else {
      EXPECT_EQ(r.status, 1) << c.name;
      EXPECT_EQ(r.err, c.error + "\n") << c.name;
      EXPECT_EQ(count(r.out, sol_saved), 0u) << c.name;
    }
    expect_no_command_ran(c.name);
    fs::remove(dir / c.name);
  }
}

TEST_F(FigureOutput, WriteFailuresEndWithPythonsErrorAndNoConfirmation) {
  fs::create_directory(dir / "d.png");
  fs::create_directory(dir / "mnt");
  fs::create_symlink("/dev/full", dir / "full.png");
  std::ofstream(dir / "ro.png") << "kept";
  fs::permissions(dir / "ro.png",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const bool root = ::geteuid() == 0;
  const std::string unshare = on_path("unshare"), setpriv = on_path("setpriv");
  struct Case {
    std::vector<std::string> prefix;  // the command the program runs under
    std::string save;
    std::string error;
  };
  std::vector<Case> cases = {
      {{}, "full.png", "OSError: [Errno 28] No space left on device: 'full.png'"},
      {{}, "nodir/f.png", "FileNotFoundError: [Errno 2] No such file or directory: 'nodir/f.png'"},
      {{}, "d.png", "IsADirectoryError: [Errno 21] Is a directory: 'd.png'"},
  };
  // A full disk: a 4 KiB tmpfs in a private mount namespace (root only, as in CI; elsewhere the
  // link to /dev/full above stands for it).
  if (root && !unshare.empty())
    cases.push_back(
        {{unshare, "-m", "sh", "-c", "mount -t tmpfs -o size=4k tmpfs mnt && exec \"$@\"", "sh"},
         "mnt/f.png",
         "OSError: [Errno 28] No space left on device: 'mnt/f.png'"});
  // Root may write any file: the read-only target is tried as the unprivileged user nobody.
  if (!root || !setpriv.empty()) {
    std::vector<std::string> as_user;
    if (root) as_user = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    cases.push_back({as_user, "ro.png", "PermissionError: [Errno 13] Permission denied: 'ro.png'"});
  }
  const std::vector<std::pair<std::string, std::string>> programs = {
      {"Ne_T_quillet5_5", quillet_saved}, {"Ne_T_sol", sol_saved}};
  for (const auto& [program, confirmation] : programs) {
    for (const Case& c : cases) {
      std::vector<std::string> words = c.prefix;
      words.push_back(programs_dir + program);
      for (const char* w : {"--save", c.save.c_str()}) words.push_back(w);
      if (program == "Ne_T_sol") words.insert(words.end(), {"--nT", "2", "--no-show"});
      const std::string exe = words.front();
      words.erase(words.begin());
      fs::remove(dir / "carrier_statistics.csv");  // the user nobody writes it anew
      const run_executable::Result r =
          run_executable::run(exe, words, {{"HOME", (dir / "home").string()}}, dir.string());
      EXPECT_EQ(r.status, 1) << program << " " << c.save << "\n" << r.err;
      EXPECT_EQ(r.err, c.error + "\n") << program;
      EXPECT_EQ(count(r.out, confirmation), 0u) << program << " " << c.save;
      EXPECT_NE(r.out, "") << program << ": the table comes first";
    }
  }
  std::ifstream kept(dir / "ro.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

TEST_F(FigureOutput, HangingGnuplotEndsEveryFigureProgramAtItsDeadline) {
  // The stand-in reads nothing and leaves a child of its own behind: the deadline must stop
  // both, however large the script.
  const std::string path = stand_in("sleep 30 &\necho $! > \"$0.child\"\nwait\n");
  struct Case {
    std::vector<std::string> args;  // program and arguments
    double deadline;                // the one that ends the run
    bool saves;                     // the figure is saved (and must not be confirmed)
  };
  constexpr double query = 0.5, render = 1.0;
  const std::vector<Case> cases = {
      {{"Ne_T_quillet5_5"}, render, true},
      {{"Ne_T_sol", "--save", "f.png", "--no-show"}, render, true},
      {{"Ne_T_sol"}, query, false},
      {{"Ne_T_pelmora"}, query, false},
      {{"Ne_T_Corvane3Vesk"}, query, false},
      {{"Ne_T_Corvane3_8Vesk"}, query, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {std::to_string(query), std::to_string(render)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto start = std::chrono::steady_clock::now();
    const run_executable::Result r = run_executable::run(
        short_deadlines, args, {{"PATH", path}, {"DISPLAY", ":99"}}, dir.string(), 20);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::ostringstream message;
    message << "RuntimeError: gnuplot did not finish within " << c.deadline << " s";
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(run_executable::last_line(r.err), message.str()) << c.args[0];
    EXPECT_LT(took.count(), c.deadline + 1) << c.args[0];
    if (c.saves) {
      EXPECT_EQ(count(r.out, quillet_saved) + count(r.out, sol_saved), 0u) << c.args[0];
    }
    EXPECT_FALSE(fs::exists(dir / "f.png"));
    // The stand-in's own child was ended with it (at most a zombie awaiting its reaper).
    std::ifstream child_file(dir / "bin" / "gnuplot.child");
    pid_t child = 0;
    ASSERT_TRUE(child_file >> child) << c.args[0];
    EXPECT_TRUE(run_executable::ended(child)) << c.args[0];
    fs::remove(dir / "bin" / "gnuplot.child");
  }
}

TEST_F(FigureOutput, HangingWindowIsEndedAtTheRenderingDeadline) {
  // A window terminal is listed, but the window never reports itself open.
  const std::string path = stand_in(
      "script=$(cat)\n"
      "case \"$script\" in *GPVAL_TERMINALS*) echo 'pngcairo qt' >&2; exit 0;; esac\n"
      "sleep 30\n");
  const auto start = std::chrono::steady_clock::now();
  const run_executable::Result r =
      run_executable::run(short_deadlines, {"5", "1", "Ne_T_pelmora", "--NT", "2"},
                          {{"PATH", path}, {"DISPLAY", ":99"}}, dir.string(), 20);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "RuntimeError: gnuplot did not finish within 1 s\n");
  EXPECT_LT(took.count(), 2.0);
}

TEST_F(FigureOutput, GnuplotThatWritesNoImageIsAnErrorNamingIt) {
  const std::string path = stand_in("cat >/dev/null\nexit 0\n");
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string confirmation;
  };
  const Case cases[] = {
      {"Ne_T_quillet5_5", {"--save", "f.png"}, quillet_saved},
      {"Ne_T_sol", {"--save", "f.png", "--nT", "2", "--no-show"}, sol_saved},
  };
  for (const Case& c : cases) {
    const run_executable::Result r = run(c.program, c.args, {{"PATH", path}});
    EXPECT_EQ(r.status, 1) << c.program;
    EXPECT_EQ(r.err, "RuntimeError: gnuplot wrote no image of the figure\n") << c.program;
    EXPECT_EQ(count(r.out, c.confirmation), 0u) << c.program;
    EXPECT_FALSE(fs::exists(dir / "f.png")) << c.program;
  }
}

TEST_F(FigureOutput, ShowWarnsOnceWhyItCannotOpenAWindow) {
  const std::string real_gnuplot = on_path("gnuplot");
  if (real_gnuplot.empty()) GTEST_SKIP() << "gnuplot is not installed";
  // A gnuplot without window terminals, as gnuplot-nox is, that still draws files.
  const std::string nox = stand_in(
      "script=$(cat)\n"
      "case \"$script\" in *GPVAL_TERMINALS*) echo 'dumb png pngcairo svg' >&2; exit 0;; esac\n"
      "printf '%s\\n' \"$script\" | exec " +
      real_gnuplot + "\n");
  struct Case {
    Env env;
    std::string why;
  };
  const std::vector<Case> cases = {
      {{}, "no display"},
      {{{"DISPLAY", ":99"}, {"PATH", "/nonexistent"}}, "gnuplot is not installed"},
      {{{"DISPLAY", ":99"}, {"PATH", nox}}, "gnuplot has no window terminal (install gnuplot-qt)"},
  };
  const std::vector<std::vector<std::string>> programs = {{"Ne_T_quillet5_5"},
                                                          {"Ne_T_sol", "--nT", "2"},
                                                          {"Ne_T_pelmora", "--NT", "2"},
                                                          {"Ne_T_Corvane3Vesk"},
                                                          {"Ne_T_Corvane3_8Vesk"}};
  for (const Case& c : cases) {
    for (const std::vector<std::string>& program : programs) {
      // quillet5.5 saves its figure before showing it: without gnuplot it fails first.
      if (program[0] == "Ne_T_quillet5_5" && c.why == "gnuplot is not installed") continue;
      const run_executable::Result r =
          run(program[0], std::vector<std::string>(program.begin() + 1, program.end()), c.env);
      EXPECT_EQ(r.status, 0) << program[0] << ", " << c.why << "\n" << r.err;
      EXPECT_EQ(count(r.err, "UserWarning: the figure cannot be shown: " + c.why + "\n"), 1u)
          << program[0] << "\n"
          << r.err;
      EXPECT_EQ(count(r.err, "UserWarning"), 1u) << program[0] << "\n" << r.err;
    }
  }
}

}  // namespace
