#pragma once
// The entry of every program: runs the body and turns its end into the exit status.
//   0  the body returned;
//   the parser's status after help (0) or its error exit (2), its texts written first;
//   1  any other uncaught exception, reported as one line "Kind: message" on standard error
//      after standard output has been flushed (ValueError, RuntimeError, OverflowError,
//      ZeroDivisionError, OSError and its subclasses, MemoryError for std::bad_alloc and
//      std::length_error, ...).
// Standard output that cannot be written at the end is reported the same way (status 1), so a
// lost table is never a success.
//
//   int main(int argc, char** argv) { return support::run_program(argc, argv, Tool::main); }
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace support {

struct ProgramArgs {
  std::string prog;               // the file name of the running program: argv[0]'s last part
  std::vector<std::string> args;  // argv[1] ... argv[argc - 1]
};

ProgramArgs program_args(int argc, const char* const* argv);

int run_program(int argc, const char* const* argv,
                const std::function<void(const ProgramArgs&)>& body);

// The one line run_program writes for an exception (without the line end), e.g.
// "RuntimeError: Root bracket not found"; just the kind when the message is empty.
std::string describe_exception(const std::exception_ptr& error);

// Writes one line of a program's output to standard output and flushes it, so that the lines
// of a run cut short by an interrupt (which ends the process without unwinding) are not lost
// in the buffer of a pipe. A failed write shows at the end, where run_program checks the stream.
void print_line(const std::string& line);

}  // namespace support
