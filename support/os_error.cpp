/*
 * Turns an errno value and a path into a Python-style exception: ENOENT gives FileNotFoundError,
 * other numbers OSError, with one message format.
 */
#include "support/os_error.hpp"

#include <cerrno>
#include <cstring>

#include "support/repr.hpp"

namespace support {

void throw_os_error(int error_number, const std::string& path) {
  const std::string message = "[Errno " + std::to_string(error_number) + "] " +
                              std::strerror(error_number) + ": " + py_str_repr(path);
  if (error_number == ENOENT) throw FileNotFoundError(message);
  throw OSError(message);
}

}  // namespace support
