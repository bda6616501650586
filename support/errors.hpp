#pragma once
// The exception kinds the programs report by name. Each derives from the closest standard
// exception, so library code can throw them and plain C++ callers can still catch std types.
#include <stdexcept>
#include <string>

namespace support {

struct ValueError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};
struct RuntimeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct OverflowError : std::overflow_error {
  using std::overflow_error::overflow_error;
};
struct ZeroDivisionError : std::domain_error {
  using std::domain_error::domain_error;
};
struct OSError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct FileNotFoundError : OSError {
  using OSError::OSError;
};

// Python's error for a failed system call on a file, from its errno:
// "[Errno 2] No such file or directory: 'out/x.csv'", a FileNotFoundError for ENOENT and an
// OSError otherwise.
[[noreturn]] void throw_os_error(int error_number, const std::string& path);

}  // namespace support
