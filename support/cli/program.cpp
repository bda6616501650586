#include "support/cli/program.hpp"

#include <cstdio>
#include <iostream>
#include <new>
#include <stdexcept>
#include <system_error>

#include "support/cli/argparse.hpp"
#include "support/cli/platform.hpp"
#include "support/runtime/errors.hpp"

namespace support {
namespace {

std::string line(std::string_view kind, std::string_view message) {
  std::string out(kind);
  if (!message.empty()) {
    out += ": ";
    out += message;
  }
  return out;
}

// Both C and C++ streams carry the programs' output; flushing reports whether it all went out.
bool flush_standard_output() {
  std::cout.flush();
  const bool cpp_ok = !std::cout.fail();
  const bool c_ok = std::fflush(stdout) == 0 && !std::ferror(stdout);
  return cpp_ok && c_ok;
}

}  // namespace

ProgramArgs program_args(int argc, const char* const* argv) {
  ProgramArgs program;
  if (argc > 0 && argv[0] != nullptr) program.prog = std::string(path_file_name(argv[0]));
  for (int i = 1; i < argc; ++i) program.args.emplace_back(argv[i]);
  return program;
}

std::string describe_exception(const std::exception_ptr& error) {
  // Most derived kinds first: FileNotFoundError is an OSError, ZeroDivisionError a domain_error,
  // std::bad_array_new_length a std::bad_alloc.
  try {
    std::rethrow_exception(error);
  } catch (const ValueError& e) {
    return line("ValueError", e.what());
  } catch (const ZeroDivisionError& e) {
    return line("ZeroDivisionError", e.what());
  } catch (const OverflowError& e) {
    return line("OverflowError", e.what());
  } catch (const FileNotFoundError& e) {
    return line("FileNotFoundError", e.what());
  } catch (const PermissionError& e) {
    return line("PermissionError", e.what());
  } catch (const FileExistsError& e) {
    return line("FileExistsError", e.what());
  } catch (const IsADirectoryError& e) {
    return line("IsADirectoryError", e.what());
  } catch (const NotADirectoryError& e) {
    return line("NotADirectoryError", e.what());
  } catch (const OSError& e) {
    return line("OSError", e.what());
  } catch (const RuntimeError& e) {
    return line("RuntimeError", e.what());
  } catch (const std::bad_alloc&) {
    return "MemoryError";
  } catch (const std::length_error&) {
    // A container asked for more elements than it can hold: a size taken from the command line
    // that no memory could satisfy, as Python reports it (the library's text says nothing more).
    return "MemoryError";
  } catch (const std::system_error& e) {
    return line("OSError", e.what());
  } catch (const std::overflow_error& e) {
    return line("OverflowError", e.what());
  } catch (const std::out_of_range& e) {
    return line("IndexError", e.what());
  } catch (const std::invalid_argument& e) {
    return line("ValueError", e.what());
  } catch (const std::domain_error& e) {
    return line("ValueError", e.what());
  } catch (const std::exception& e) {
    return line("RuntimeError", e.what());
  } catch (...) {
    return "RuntimeError: unknown exception";
  }
}

int run_program(int argc, const char* const* argv,
                const std::function<void(const ProgramArgs&)>& body) {
  try {
    body(program_args(argc, argv));
  } catch (const ParserExit& exit) {
    // As argparse, a help text that cannot be written does not change the status.
    std::cout << exit.out();
    flush_standard_output();
    std::cerr << exit.err();
    std::cerr.flush();
    return exit.status();
  } catch (...) {
    const std::string report = describe_exception(std::current_exception());
    flush_standard_output();
    std::cerr << report << '\n';
    std::cerr.flush();
    return 1;
  }
  if (!flush_standard_output()) {
    std::cerr << "OSError: standard output could not be written\n";
    std::cerr.flush();
    return 1;
  }
  return 0;
}

void print_line(const std::string& line) { std::cout << line << '\n' << std::flush; }

}  // namespace support
