#include "support/text/write_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "support/text/os_error.hpp"

namespace support {

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw_os_error(errno, path.string());
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that makes no progress without an error is a full device all the same.
      const int error_number = n < 0 ? errno : ENOSPC;
      ::close(fd);
      throw_os_error(error_number, path.string());
    }
    written += std::size_t(n);
  }
  // A file system may report a lost write only when the file is closed (NFS, quotas).
  if (::close(fd) != 0) throw_os_error(errno, path.string());
}

}  // namespace support
