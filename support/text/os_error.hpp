#pragma once
// The OSError that Python raises for a failed system call on a file, with Python's text; the
// error kinds themselves are in support/runtime/errors.hpp.
#include <string>

#include "support/runtime/errors.hpp"

namespace support {

// Python's error for a failed system call on a file, from its errno: the subclass of OSError
// for that errno (support/runtime/errors.hpp), plain OSError for any other, with Python's text
// "[Errno 2] No such file or directory: 'out/x.csv'" (the path as repr() writes it).
[[noreturn]] void throw_os_error(int error_number, const std::string& path);

}  // namespace support
