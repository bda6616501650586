// The parser's values, and the program entry's statuses and reports.
// Expected values: CPython 3.13's pathlib and repr(), and its exception kinds.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "support/cli/argparse.hpp"
#include "support/cli/program.hpp"
#include "support/runtime/errors.hpp"
#include "support/text/os_error.hpp"

namespace {

using support::ArgValue;

TEST(ArgparseValue, PathsAreKeptInPathlibsNormalForm) {
  // Exactly two leading slashes are kept because POSIX lets them have a meaning of their own,
  // while three or more collapse to one. ".." stays, since removing it would change the target
  // when a is a symbolic link.
  const struct {
    const char* text;
    const char* path;
  } cases[] = {{"a//b/./c/", "a/b/c"}, {"//a", "//a"}, {"///a", "/a"}, {"", "."}, {"./", "."},
               {"a/..", "a/.."},       {"/", "/"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ArgValue::path(c.text).as_text(), c.path) << c.text;
    EXPECT_EQ(ArgValue::path(c.text).repr(), std::string("PosixPath('") + c.path + "')") << c.text;
  }
}

TEST(ArgparseValue, WrongKindsAndUnknownNamesAreProgrammingErrors) {
  support::ArgumentParser parser("prog");
  parser.add_argument("--x").type(support::Conversion::real()).default_value(1.5);
  // With no arguments given, x holds its default of 1.5, a real value that as_int and as_text must
  // refuse rather than convert.
  const support::ParsedArgs args = parser.parse_args(std::vector<std::string>{});
  EXPECT_EQ(args["x"].as_double(), 1.5);
  EXPECT_THROW(args["x"].as_int(), std::logic_error);
  EXPECT_THROW(args["x"].as_text(), std::logic_error);
  EXPECT_THROW(args["y"], std::logic_error);
  // A second --x would make args["x"] ambiguous, so the declaration itself throws.
  EXPECT_THROW(parser.add_argument("--x"), std::logic_error);
  EXPECT_THROW(parser.add_argument("x"), std::logic_error);
}

TEST(Program, NameIsTheLastPathComponentOfArgv0) {
  const char* argv[] = {"/opt/suite/bin/Ostrel", "-n", "5"};
  const support::ProgramArgs p = support::program_args(3, argv);
  EXPECT_EQ(p.prog, "Ostrel");
  EXPECT_EQ(p.args, (std::vector<std::string>{"-n", "5"}));
  // Starting one entry later makes "-n" the program name; it has no slash and is returned whole.
  EXPECT_EQ(support::program_args(1, argv + 1).prog, "-n");
  // The count rules, not the array: with 0 entries the name is empty although argv holds three
  // strings.
  EXPECT_EQ(support::program_args(0, argv).prog, "");
}

TEST(Program, ExceptionsAreReportedByTheirPythonKind) {
  // make_exception_ptr copies the object by its static type, so the auto parameter must receive
  // the concrete exception; a base-class parameter would slice it and hide the kind.
  auto describe = [](auto error) {
    return support::describe_exception(std::make_exception_ptr(error));
  };
  EXPECT_EQ(describe(support::RuntimeError("Root bracket not found")),
            "RuntimeError: Root bracket not found");
  EXPECT_EQ(describe(support::ValueError("bad")), "ValueError: bad");
  EXPECT_EQ(describe(support::OverflowError("big")), "OverflowError: big");
  EXPECT_EQ(describe(support::ZeroDivisionError("division by zero")),
            "ZeroDivisionError: division by zero");
  EXPECT_EQ(describe(support::FileNotFoundError("[Errno 2] x")), "FileNotFoundError: [Errno 2] x");
  EXPECT_EQ(describe(support::OSError("[Errno 28] y")), "OSError: [Errno 28] y");
  EXPECT_EQ(describe(std::bad_alloc()), "MemoryError");
  EXPECT_EQ(describe(std::bad_array_new_length()), "MemoryError");
  // std::length_error derives from std::logic_error, yet a container asked to exceed its maximum
  // size counts as running out of memory, and its message is dropped.
  EXPECT_EQ(describe(std::length_error("cannot create std::vector larger than max_size()")),
            "MemoryError");
  EXPECT_EQ(describe(std::invalid_argument("v")), "ValueError: v");
  EXPECT_EQ(describe(std::out_of_range("i")), "IndexError: i");
  // std::system_error derives from std::runtime_error, so it has to be recognised before that base
  // to come out as OSError. The rest of the message is library wording; rfind with position 0
  // tests just the prefix.
  EXPECT_EQ(describe(std::system_error(std::make_error_code(std::errc::permission_denied), "open"))
                .rfind("OSError: open", 0),
            0u);
  EXPECT_EQ(describe(std::runtime_error("r")), "RuntimeError: r");
  // A thrown int has no what() to print, so a fixed text stands in.
  EXPECT_EQ(describe(42), "RuntimeError: unknown exception");
}

TEST(Program, FileErrorsAreTheOSErrorKindPythonNamesForTheirErrno) {
  // Expected lines: CPython 3.13's OSError(errno, os.strerror(errno), 'out/x.png').
  const struct {
    int error_number;
    const char* line;
  } cases[] = {
      {ENOENT, "FileNotFoundError: [Errno 2] No such file or directory: 'out/x.png'"},
      {EACCES, "PermissionError: [Errno 13] Permission denied: 'out/x.png'"},
      {EPERM, "PermissionError: [Errno 1] Operation not permitted: 'out/x.png'"},
      {EEXIST, "FileExistsError: [Errno 17] File exists: 'out/x.png'"},
      {EISDIR, "IsADirectoryError: [Errno 21] Is a directory: 'out/x.png'"},
      {ENOTDIR, "NotADirectoryError: [Errno 20] Not a directory: 'out/x.png'"},
      {ENOSPC, "OSError: [Errno 28] No space left on device: 'out/x.png'"},
      {EROFS, "OSError: [Errno 30] Read-only file system: 'out/x.png'"},
  };
  for (const auto& c : cases) {
    std::exception_ptr error;
    try {
      support::throw_os_error(c.error_number, "out/x.png");
    } catch (const support::OSError&) {
      // current_exception refers to the original object, so the derived kind survives the catch by
      // base reference and can be described after the handler ends.
      error = std::current_exception();
    }
    EXPECT_EQ(support::describe_exception(error), c.line);
  }
}

// Runs `body` through run_program in a child process whose standard output is `stdout_path`,
// so a failing output can be tested; returns the exit status.
int status_in_child(const char* stdout_path,
                    const std::function<void(const support::ProgramArgs&)>& body) {
  // Redirecting in a child leaves the test runner's own standard output and error untouched.
  const pid_t pid = fork();
  if (pid == 0) {
    // Status 99 marks a failed redirect, distinct from the 0 and 1 the callers expect.
    if (std::freopen(stdout_path, "w", stdout) == nullptr) _exit(99);
    std::freopen("/dev/null", "w", stderr);
    const char* argv[] = {"prog"};
    // _exit runs no exit handlers and flushes no stdio buffers, so run_program must flush by
    // itself for a lost write to show in the status.
    _exit(support::run_program(1, argv, body));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal gives -1, which no exit status can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, StatusesOfReturnHelpErrorsAndLostOutput) {
  const char* argv[] = {"/bin/prog", "--help"};
  auto parse = [](const support::ProgramArgs& p) {
    support::ArgumentParser parser(p.prog);
    parser.parse_args(p.args);
  };

  testing::internal::CaptureStdout();
  EXPECT_EQ(support::run_program(2, argv, parse), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "usage: prog [-h]\n\noptions:\n  -h, --help  show this help message and exit\n");

  testing::internal::CaptureStderr();
  // A usage error ends with 2 and prints the usage line first; an exception escaping the body,
  // tested next, ends with 1 and prints its description alone.
  EXPECT_EQ(support::run_program(
                1, argv,
                [](const support::ProgramArgs& p) { support::ArgumentParser(p.prog).error("no"); }),
            2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "usage: prog [-h]\nprog: error: no\n");

  testing::internal::CaptureStderr();
  EXPECT_EQ(support::run_program(1, argv,
                                 [](const support::ProgramArgs&) {
                                   throw support::RuntimeError("Root bracket not found");
                                 }),
            1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "RuntimeError: Root bracket not found\n");

  // The control case: the same output to a device that accepts it must give 0.
  EXPECT_EQ(
      status_in_child("/dev/null", [](const support::ProgramArgs&) { std::cout << "table\n"; }), 0);
  // /dev/full fails writes with ENOSPC, but not every system has it. The short line fits in the
  // stream's buffer, so the error may appear only at a flush, after the body has returned
  // normally.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(
        status_in_child("/dev/full", [](const support::ProgramArgs&) { std::cout << "table\n"; }),
        1);
    // Output through C stdio must be checked as well as output through std::cout.
    EXPECT_EQ(
        status_in_child("/dev/full", [](const support::ProgramArgs&) { std::printf("table\n"); }),
        1);
  }
}

// A line that print_line wrote is out even when the process ends without flushing its buffers,
// as after an interrupt.
TEST(Program, PrintedLinesAreFlushedAtOnce) {
  const std::string path = testing::TempDir() + "print_line.txt";
  EXPECT_EQ(status_in_child(path.c_str(),
                            [](const support::ProgramArgs&) {
                              support::print_line("pi=3.14");
                              // Ending here keeps run_program from flushing afterwards. Standard
                              // output is a regular file and so fully buffered: the line reaches
                              // it only if print_line flushed it.
                              _exit(0);
                            }),
            0);
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "pi=3.14\n");
}

}  // namespace
