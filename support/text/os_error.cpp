/*
 * Builds the message once, then picks the exception type from the errno; every type thrown can be
 * caught as OSError.
 */
#include "support/text/os_error.hpp"

#include <cerrno>
#include <cstring>

#include "support/text/repr.hpp"

namespace support {

void throw_os_error(int error_number, const std::string& path) {
  const std::string message = "[Errno " + std::to_string(error_number) + "] " +
                              std::strerror(error_number) + ": " + py_str_repr(path);
  switch (error_number) {
    case ENOENT:
      throw FileNotFoundError(message);
    case EACCES:
    case EPERM:
      throw PermissionError(message);
    case EEXIST:
      throw FileExistsError(message);
    case EISDIR:
      throw IsADirectoryError(message);
    case ENOTDIR:
      throw NotADirectoryError(message);
    // This branch must throw as well, since returning from a noreturn function is undefined
    // behaviour.
    default:
      throw OSError(message);
  }
}

}  // namespace support
