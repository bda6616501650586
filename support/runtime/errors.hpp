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
// The subclasses of OSError that Python raises for these errno values of a file operation.
struct FileNotFoundError : OSError {  // ENOENT
  using OSError::OSError;
};
struct PermissionError : OSError {  // EACCES, EPERM
  using OSError::OSError;
};
struct FileExistsError : OSError {  // EEXIST
  using OSError::OSError;
};
struct IsADirectoryError : OSError {  // EISDIR
  using OSError::OSError;
};
struct NotADirectoryError : OSError {  // ENOTDIR
  using OSError::OSError;
};

}  // namespace support
